"torvo_waveform"
