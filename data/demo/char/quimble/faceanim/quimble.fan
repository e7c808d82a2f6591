"blink"
