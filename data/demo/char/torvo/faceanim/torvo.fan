"torvo_waveform"
"shh"
"neutral"
"eee"
