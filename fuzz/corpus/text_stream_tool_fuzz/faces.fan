"blink" "smile", "frown"
"talk_a"	"talk_o"
