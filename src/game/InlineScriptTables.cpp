// The acts, lines and camera shots of the eleven talk scripts of the work
// floor (level 1). A shot names whom the story camera turns to (and within
// how many seconds) and where it then moves, as an offset along that
// subject's side, up and forward axes (and within how many seconds).
#include "InlineScripts.h"

namespace talk {
namespace {
// A shot reads in order: turnTo, turnSeconds, hasMove, side, up, forward, moveSeconds. shot()
// passes over turnSeconds when turnTo is kNone and over the last four numbers when hasMove is
// false, so both lines here only turn the camera, with 1.0 second each. Two lines make three
// stages in runTalk: stage 1 shows lines[0], stage 2 waits for a push and shows lines[1], stage 3
// waits for the last push and closes.
const TalkLine kZibLevel1Act1[] = {
    {"HELLO LITTLE ZIB", {kTalker, 1.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"GURGLE", {kCharacter, 1.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
};
// The number beside each array is its line count, kept by hand. runTalk relies on it: one too many
// reads past the array, one too few drops the last line, and the compiler reports neither. With a
// single act, act stays at 1 and each conversation plays the same two lines.
const TalkAct kZibLevel1Acts[] = {
    {kZibLevel1Act1, 2},
};

const TalkLine kGostelmereLevel1Act1[] = {
    {"WELL, WELL. A VISITOR ON THE NIGHT SHIFT.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"WHO ARE YOU?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 0.0f}},
    {"I AM GOSTELMERE. I HAVE WATCHED THIS FLOOR FOR FORTY YEARS.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"FORTY YEARS? THAT IS A LONG TIME.", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 0.0f}},
    {"LONG ENOUGH TO KNOW EVERY BOLT AND EVERY SQUEAK IN THIS HALL.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 0.0f}},
    {"DO YOU KNOW HOW TO GET UPSTAIRS?", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"UPSTAIRS. EVERYONE WANTS TO GO UPSTAIRS.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 0.0f}},
    {"THE LIFT HAS NOT WORKED SINCE THE BIG FLOOD.", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 0.0f}},
    {"IS THERE ANOTHER WAY?", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"THERE ARE THE OLD PIPES, IF YOU ARE SMALL ENOUGH. AND YOU ARE.", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 0.0f}},
    {"WHERE DO THEY START?", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 0.0f}},
    {"BEHIND THE BOILERS. BUT DO NOT TELL ANYONE I TOLD YOU.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
};
// Played once act 1 has been closed. The line about the valve has no shot, so the view ordered for
// the line before it serves two texts.
const TalkLine kGostelmereLevel1Act2[] = {
    {"BACK AGAIN, SMALL ONE?", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
    {"I COULD NOT FIND THE PIPES.", {kTalker, 0.0f, true, -45.0f, 45.0f, 250.0f, 0.0f}},
    {"LOOK FOR THE GREEN VALVE. THE PIPES START RIGHT UNDER IT.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"A GREEN VALVE. GOT IT.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 0.0f}},
    {"AND TAKE A COIN OR TWO WITH YOU. NOTHING IS FREE UPSTAIRS.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 175.0f, 0.0f}},
};
// As the last act this one repeats at every later conversation, so its text has to bear being
// heard again. The character is seen from height 100 here instead of the 75 of the two acts
// before.
const TalkLine kGostelmereLevel1Act3[] = {
    {"THE GREEN VALVE, SMALL ONE.", {kCharacter, 0.0f, true, 25.0f, 100.0f, 200.0f, 0.0f}},
    {"I REMEMBER.", {kTalker, 0.0f, true, -30.0f, 45.0f, 250.0f, 0.0f}},
    {"THEN WHAT ARE YOU WAITING FOR?", {kCharacter, 0.0f, true, -30.0f, 100.0f, 175.0f, 0.0f}},
};
// The rows are in playing order: act counts from 1 and picks acts[act - 1], so act 2 finds the row
// with 5 lines. The count also limits stage: 9 is in range in act 1 (9 <= 12 + 1), but in act 2
// runTalk would return at once, since 9 > 5 + 1. That is why stage must be back at 1 when act
// moves on.
const TalkAct kGostelmereLevel1Acts[] = {
    {kGostelmereLevel1Act1, 12},
    {kGostelmereLevel1Act2, 5},
    {kGostelmereLevel1Act3, 3},
};

// The move times go round 0, 3, 4, 6 three times while the subject alternates between character
// and talker. These times hold nothing up: runTalk waits for the box and the button, not for the
// camera, so a push can bring the next shot before a 6 second move has had its time.
const TalkLine kNuboLevel1Act1[] = {
    {"OH! YOU GAVE ME A FRIGHT.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"SORRY. I DID NOT MEAN TO.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 3.0f}},
    {"I AM NUBO. I SWEEP THE FLOOR WHEN THE MACHINES SLEEP.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 4.0f}},
    {"DO THE MACHINES EVER SLEEP?", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 6.0f}},
    {"ONLY FOR AN HOUR, JUST BEFORE DAWN. THAT IS WHEN I WORK.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 0.0f}},
    {"IT MUST BE LONELY.", {kTalker, 0.0f, true, 45.0f, 45.0f, 250.0f, 3.0f}},
    {"NOT REALLY. THE BROOM AND I HAVE LONG TALKS.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 4.0f}},
    {"WHAT DOES THE BROOM SAY?", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 6.0f}},
    {"MOSTLY SWISH. SOMETIMES SWOOSH.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 200.0f, 0.0f}},
    {"HAVE YOU SEEN A PASS FOR THE OFFICES?", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 3.0f}},
    {"A PASS? I SWEEP UP ALL SORTS. LET ME THINK ABOUT IT.", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 4.0f}},
    {"COME BACK LATER AND I WILL TELL YOU.", {kTalker, 0.0f, true, -30.0f, 45.0f, 250.0f, 6.0f}},
};
// The round of move times starts again at 0 and, with eleven lines, stops at 4, one short of a
// full round.
const TalkLine kNuboLevel1Act2[] = {
    {"AH, THERE YOU ARE.", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
    {"DID YOU REMEMBER?", {kTalker, 0.0f, true, -45.0f, 45.0f, 250.0f, 3.0f}},
    {"I DID. I SWEPT UP A PASS LAST WEEK, UNDER THE CONVEYOR.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 200.0f, 4.0f}},
    {"WHERE IS IT NOW?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 6.0f}},
    {"I GAVE IT TO THE LOST AND FOUND BOX.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 175.0f, 0.0f}},
    {"WHERE IS THE BOX?", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 3.0f}},
    {"NEXT TO THE CLOCK, BY THE DOOR.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 150.0f, 4.0f}},
    {"THANK YOU, NUBO.", {kTalker, 0.0f, true, 45.0f, 45.0f, 250.0f, 6.0f}},
    {"MIND THE WET FLOOR ON YOUR WAY.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 200.0f, 0.0f}},
    {"I WILL.", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 3.0f}},
    {"SWISH. SWOOSH.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 175.0f, 4.0f}},
};
// Takes up the round where act 2 left it: 6, 0, 3. It repeats at later visits, so it only recalls
// where the box is.
const TalkLine kNuboLevel1Act3[] = {
    {"STILL LOOKING?", {kCharacter, 0.0f, true, -40.0f, 100.0f, 200.0f, 6.0f}},
    {"THE BOX BY THE CLOCK.", {kTalker, 0.0f, true, 30.0f, 75.0f, 250.0f, 0.0f}},
    {"YES, THE BOX BY THE CLOCK.", {kCharacter, 0.0f, true, 30.0f, 100.0f, 175.0f, 3.0f}},
};
const TalkAct kNuboLevel1Acts[] = {
    {kNuboLevel1Act1, 12},
    {kNuboLevel1Act2, 11},
    {kNuboLevel1Act3, 3},
};

// Here the move time depends on the subject: 0 seconds for shots of the character, 4 for shots of
// the talker. The question about millions of buttons has no shot, so the view ordered for the line
// before it stays until the coat line.
const TalkLine kFemale1Level1Act1[] = {
    {"YOU THERE! DO NOT TOUCH THAT LEVER.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"I WAS NOT GOING TO.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 4.0f}},
    {"GOOD. LAST TIME SOMEONE PULLED IT, THE WHOLE LINE STOPPED.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 0.0f}},
    {"WHAT DOES THE LINE MAKE?", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 4.0f}},
    {"BUTTONS. MILLIONS OF BUTTONS.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 0.0f}},
    {"WHO NEEDS MILLIONS OF BUTTONS?", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"EVERYONE WITH A COAT.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 0.0f}},
    {"I SEE. I WILL LEAVE THE LEVER ALONE.", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 4.0f}},
};
const TalkLine kFemale1Level1Act2[] = {
    {"HAVE YOU COME TO PULL THE LEVER AFTER ALL?", {kCharacter, 0.0f, true, 40.0f, 75.0f, 200.0f, 0.0f}},
    {"NO. I HAVE A QUESTION.", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 4.0f}},
    {"ASK, THEN. BUT QUICKLY.", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 0.0f}},
    {"THEY SAY YOU KNOW EVERYBODY HERE.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"THEY ARE RIGHT.", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
    {"WHO CAN GET ME UPSTAIRS?", {kTalker, 0.0f, true, -45.0f, 45.0f, 250.0f, 4.0f}},
    {"THE FOREMAN, MARNOP. HE HAS ALL THE KEYS.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 200.0f, 0.0f}},
    {"WHERE IS HE?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 4.0f}},
    {"LISTEN FOR THE WHISTLING. HE NEVER STOPS.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 175.0f, 0.0f}},
};
// The timing is turned round in this act: 4 seconds for the character, 0 for the talker.
const TalkLine kFemale1Level1Act3[] = {
    {"FOLLOW THE WHISTLING.", {kCharacter, 0.0f, true, 25.0f, 100.0f, 200.0f, 4.0f}},
    {"I AM TRYING.", {kTalker, 0.0f, true, -30.0f, 45.0f, 250.0f, 0.0f}},
    {"TRY HARDER.", {kCharacter, 0.0f, true, -30.0f, 100.0f, 175.0f, 4.0f}},
};
// A line added to one of the arrays needs its number raised here too, or the closing step comes
// before the new last line is shown.
const TalkAct kFemale1Level1Acts[] = {
    {kFemale1Level1Act1, 8},
    {kFemale1Level1Act2, 9},
    {kFemale1Level1Act3, 3},
};

// The move times go round 0, 3, 4, and the round runs on through all three acts: this one ends on
// a 0, so act 2 begins with 3.
const TalkLine kMarnopLevel1Act1[] = {
    {"WHO LET YOU IN?", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"THE DOOR WAS OPEN.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 3.0f}},
    {"IT IS ALWAYS OPEN. THAT IS NOT AN ANSWER.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 4.0f}},
    {"I AM LOOKING FOR THE KEYS TO UPSTAIRS.", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 0.0f}},
};
const TalkLine kMarnopLevel1Act2[] = {
    {"THE KEYS AGAIN.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 3.0f}},
    {"PLEASE?", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"FINE. BRING ME THREE COINS AND A SMILE.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 0.0f}},
    {"WHY COINS?", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 3.0f}},
    {"THE COFFEE MACHINE DOES NOT TAKE SMILES.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 200.0f, 4.0f}},
    {"THREE COINS. I WILL BE BACK.", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 0.0f}},
};
// Reached by closing act 2 and kept from then on, so later conversations all give this reminder.
const TalkLine kMarnopLevel1Act3[] = {
    {"COINS FIRST.", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 3.0f}},
    {"I KNOW.", {kTalker, 0.0f, true, -30.0f, 45.0f, 250.0f, 4.0f}},
    {"THEN OFF YOU GO.", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
};
const TalkAct kMarnopLevel1Acts[] = {
    {kMarnopLevel1Act1, 4},
    {kMarnopLevel1Act2, 6},
    {kMarnopLevel1Act3, 3},
};

const TalkLine kMale1Level1Act1[] = {
    {"HELLO THERE, LITTLE ONE. YOU LOOK LOST ON MY WORK FLOOR.", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 0.0f}},
    {"I AM NOT LOST. I AM LOOKING FOR THE WAY UP TO THE OFFICES.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 150.0f, 0.0f}},
    {"THE OFFICES? NOBODY GOES UP THERE WITHOUT A PASS.", {kCharacter, 0.0f, true, -25.0f, 90.0f, 175.0f, 3.0f}},
    {"THEN WHERE DO I GET A PASS?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 0.0f}},
    {"ASK AROUND THE HALL. SOMEONE ALWAYS HAS A SPARE ONE IN A POCKET.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"AND MIND THE MACHINES. THEY DO NOT STOP FOR ANYBODY.", {kCharacter, 0.0f, true, 45.0f, 100.0f, 175.0f, 4.0f}},
    {"I WILL BE CAREFUL. THANK YOU.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 0.0f}},
    {"OFF YOU GO THEN.", {kTalker, 0.0f, true, -40.0f, 100.0f, 300.0f, 4.0f}},
};
const TalkLine kMale1Level1Act2[] = {
    {"STILL HERE?", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 0.0f}},
    {"I HAVE NOT FOUND A PASS YET.", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
    {"KEEP ASKING. THE PEOPLE IN THIS HALL TALK MORE THAN THEY WORK.", {kCharacter, 0.0f, true, 45.0f, 100.0f, 200.0f, 4.0f}},
    {"WHO SHOULD I ASK FIRST?", {kTalker, 0.0f, true, -45.0f, 45.0f, 250.0f, 0.0f}},
    {"TRY THE ONE BY THE BIG PRESS. SHE KNOWS EVERYBODY.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 250.0f, 0.0f}},
    {"THE BIG PRESS. RIGHT.", {kTalker, 0.0f, true, -45.0f, 75.0f, 250.0f, 0.0f}},
};
// Two rows only, so act goes from 1 to 2 and stays there. A 3 in kMale1Level1 would make the third
// conversation read past this array.
const TalkAct kMale1Level1Acts[] = {
    {kMale1Level1Act1, 8},
    {kMale1Level1Act2, 6},
};

const TalkLine kMale2Level1Act1[] = {
    {"PSST. OVER HERE.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"WHAT IS IT?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 3.0f}},
    {"YOU LOOK LIKE SOMEONE WHO LIKES SECRETS.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 4.0f}},
    {"MAYBE I DO.", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 0.0f}},
    {"THE CLOCK BY THE DOOR RUNS FIVE MINUTES FAST.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"WHY?", {kTalker, 0.0f, true, 45.0f, 45.0f, 250.0f, 4.0f}},
    {"SO THAT EVERYONE LEAVES EARLY. I SET IT MYSELF.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 0.0f}},
    {"DOES THE FOREMAN KNOW?", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 3.0f}},
    {"HE THINKS HE IS ALWAYS LATE.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 200.0f, 4.0f}},
    {"THAT IS A GOOD SECRET.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"TELL NO ONE.", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 3.0f}},
};
// Goes on from the 3 that ended act 1: 4, 0, 3. Both subjects are seen from higher up than there,
// the character at 100 instead of 75 and the talker at 75 instead of 45.
const TalkLine kMale2Level1Act2[] = {
    {"REMEMBER OUR SECRET?", {kCharacter, 0.0f, true, 30.0f, 100.0f, 200.0f, 4.0f}},
    {"FIVE MINUTES FAST.", {kTalker, 0.0f, true, 45.0f, 75.0f, 250.0f, 0.0f}},
    {"SHH!", {kCharacter, 0.0f, true, 45.0f, 100.0f, 175.0f, 3.0f}},
};
// The first two lines have the same text but are still two stages, each with its own shot, so a
// push is needed between them although the words do not change.
const TalkLine kMale2Level1Act3[] = {
    {"NOT A WORD.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 200.0f, 4.0f}},
    {"NOT A WORD.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 0.0f}},
    {"GOOD.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 175.0f, 3.0f}},
};
const TalkAct kMale2Level1Acts[] = {
    {kMale2Level1Act1, 11},
    {kMale2Level1Act2, 3},
    {kMale2Level1Act3, 3},
};

// All the shots of Muscle's three acts have 0 for both times, and each line has both a turn and a
// move, so each line brings two camera calls.
const TalkLine kMuscleLevel1Act1[] = {
    {"OUT OF MY WAY, TINY.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"SORRY.", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 0.0f}},
    {"I CARRY THE HEAVY CRATES. NOBODY ELSE CAN.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 0.0f}},
    {"THEY LOOK VERY HEAVY.", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 0.0f}},
    {"THEY ARE. NOW SHOO.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 0.0f}},
};
// Ends on the character, so the closing step of runTalk, which turns the camera to the talker,
// changes the subject.
const TalkLine kMuscleLevel1Act2[] = {
    {"STILL UNDERFOOT?", {kCharacter, 0.0f, true, -30.0f, 100.0f, 200.0f, 0.0f}},
    {"I LIKE WATCHING YOU LIFT THINGS.", {kTalker, 0.0f, true, -45.0f, 45.0f, 250.0f, 0.0f}},
    {"HUH. WELL, WATCH FROM OVER THERE.", {kCharacter, 0.0f, true, -25.0f, 100.0f, 175.0f, 0.0f}},
};
const TalkLine kMuscleLevel1Act3[] = {
    {"SHOO.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 200.0f, 0.0f}},
    {"GOING.", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 0.0f}},
    {"GOOD.", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 0.0f}},
};
const TalkAct kMuscleLevel1Acts[] = {
    {kMuscleLevel1Act1, 5},
    {kMuscleLevel1Act2, 3},
    {kMuscleLevel1Act3, 3},
};

const TalkLine kWimbrusLevel1Act1[] = {
    {"HM? WHAT? WHO?", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"DOWN HERE.", {kTalker, 1.0f, true, 40.0f, 45.0f, 250.0f, 1.0f}},
    {"AH, A SMALL VOICE WITH A SMALL PERSON ATTACHED.", {kNone, 0.0f, true, -40.0f, 75.0f, 200.0f, 4.0f}},
    {"I AM TORVO.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
};
const TalkLine kWimbrusLevel1Act2[] = {
    {"TORVO, TORVO. I NEVER FORGET A NAME.", {kCharacter, 1.0f, true, 30.0f, 75.0f, 175.0f, 1.0f}},
    {"YOU REMEMBERED.", {kNone, 0.0f, true, 45.0f, 45.0f, 250.0f, 4.0f}},
    {"I WROTE IT ON MY HAND. SEE?", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 0.0f}},
    {"THAT SAYS TURNIP.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CLOSE ENOUGH.", {kNone, 0.0f, true, 40.0f, 75.0f, 200.0f, 4.0f}},
    {"I SUPPOSE IT IS.", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 0.0f}},
};
const TalkLine kWimbrusLevel1Act3[] = {
    {"TURNIP! HELLO AGAIN.", {kCharacter, 1.0f, true, 25.0f, 75.0f, 175.0f, 1.0f}},
    {"TORVO.", {kNone, 0.0f, true, -30.0f, 45.0f, 250.0f, 4.0f}},
    {"THAT IS WHAT I SAID.", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
};
const TalkAct kWimbrusLevel1Acts[] = {
    {kWimbrusLevel1Act1, 4},
    {kWimbrusLevel1Act2, 6},
    {kWimbrusLevel1Act3, 3},
};

// In Vorp's three acts a shot of the talker moves in 3 seconds and a shot of the character in 0.
const TalkLine kVorp1Level1Act1[] = {
    {"BEEP. BEEP. VORP IS WORKING.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"WHAT ARE YOU DOING?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 3.0f}},
    {"VORP COUNTS BOXES. ONE. TWO. MANY.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 0.0f}},
    {"WHAT COMES AFTER MANY?", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 3.0f}},
    {"LOTS. THEN HEAPS.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 0.0f}},
    {"AND AFTER HEAPS?", {kTalker, 0.0f, true, 45.0f, 45.0f, 250.0f, 3.0f}},
    {"VORP HAS NEVER GOT THAT FAR.", {kCharacter, 0.0f, true, 45.0f, 75.0f, 150.0f, 0.0f}},
    {"GOOD LUCK, VORP.", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 3.0f}},
};
// An even number of alternating lines ends on the talker, so the closing step names the subject
// the camera was last given.
const TalkLine kVorp1Level1Act2[] = {
    {"BEEP. SMALL FRIEND RETURNS.", {kCharacter, 0.0f, true, 40.0f, 75.0f, 200.0f, 0.0f}},
    {"HOW MANY BOXES NOW?", {kTalker, 0.0f, true, -40.0f, 45.0f, 250.0f, 3.0f}},
    {"HEAPS. VORP IS VERY PROUD.", {kCharacter, 0.0f, true, 25.0f, 75.0f, 175.0f, 0.0f}},
    {"YOU SHOULD BE.", {kTalker, 0.0f, true, -30.0f, 45.0f, 250.0f, 3.0f}},
};
const TalkLine kVorp1Level1Act3[] = {
    {"BEEP.", {kCharacter, 0.0f, true, -30.0f, 75.0f, 150.0f, 0.0f}},
    {"HELLO, VORP.", {kTalker, 0.0f, true, -45.0f, 45.0f, 250.0f, 3.0f}},
    {"BEEP BEEP.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 200.0f, 0.0f}},
};
const TalkAct kVorp1Level1Acts[] = {
    {kVorp1Level1Act1, 8},
    {kVorp1Level1Act2, 4},
    {kVorp1Level1Act3, 3},
};

const TalkLine kSelvra1Level1Act1[] = {
    {"I HAVE BEEN WAITING FOR YOU.", {kCharacter, 0.0f, true, -25.0f, 75.0f, 150.0f, 0.0f}},
    {"FOR ME?", {kTalker, 0.0f, true, 40.0f, 45.0f, 250.0f, 3.0f}},
    {"THE MACHINES TOLD ME A SMALL ONE WOULD COME.", {kCharacter, 0.0f, true, -40.0f, 75.0f, 200.0f, 4.0f}},
    {"MACHINES CANNOT TALK.", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 0.0f}},
    {"NOT TO YOU. THEY HUM TO ME.", {kCharacter, 0.0f, true, 30.0f, 75.0f, 175.0f, 3.0f}},
    {"WHAT ELSE DID THEY HUM?", {kTalker, 0.0f, true, 45.0f, 45.0f, 250.0f, 4.0f}},
    {"THAT YOU WILL FIND THE WAY UP, IF YOU ARE PATIENT.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
};
const TalkLine kSelvra1Level1Act2[] = {
    {"YOU ARE NOT VERY PATIENT.", {kCharacter, 0.0f, true, -25.0f, 100.0f, 175.0f, 3.0f}},
    {"I HAVE A LOT TO DO.", {kTalker, 0.0f, true, 40.0f, 75.0f, 250.0f, 4.0f}},
    {"EVERYBODY DOES. THAT IS WHY NOBODY LISTENS.", {kCharacter, 0.0f, true, -40.0f, 100.0f, 150.0f, 0.0f}},
    {"I AM LISTENING NOW.", {kTalker, 0.0f, true, 30.0f, 45.0f, 250.0f, 3.0f}},
    {"THEN HEAR THIS: THE OFFICES ARE NOT WHAT YOU THINK.", {kCharacter, 0.0f, true, 30.0f, 100.0f, 200.0f, 4.0f}},
    {"WHAT ARE THEY?", {kTalker, 0.0f, true, 45.0f, 75.0f, 250.0f, 0.0f}},
    {"YOU WILL SEE. COME BACK WHEN YOU HAVE BEEN.", {kNone, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"I WILL.", {kTalker, 0.0f, true, 25.0f, 45.0f, 250.0f, 4.0f}},
};
// Two full rounds of 0, 3, 4. The character stays at height 100 while the talker's height
// alternates 75, 45, 75.
const TalkLine kSelvra1Level1Act3[] = {
    {"HAVE YOU BEEN UP YET?", {kCharacter, 0.0f, true, 40.0f, 100.0f, 150.0f, 0.0f}},
    {"NOT YET.", {kTalker, 0.0f, true, -40.0f, 75.0f, 250.0f, 3.0f}},
    {"THEN THE MACHINES STILL HUM YOUR NAME.", {kCharacter, 0.0f, true, 25.0f, 100.0f, 200.0f, 4.0f}},
    {"WHAT DOES THAT MEAN?", {kTalker, 0.0f, true, -30.0f, 45.0f, 250.0f, 0.0f}},
    {"THAT YOUR STORY IS NOT DONE.", {kCharacter, 0.0f, true, -30.0f, 100.0f, 175.0f, 3.0f}},
    {"I WILL COME BACK.", {kTalker, 0.0f, true, -45.0f, 75.0f, 250.0f, 4.0f}},
};
// The closing stages are one past the counts: 8, 9 and 7.
const TalkAct kSelvra1Level1Acts[] = {
    {kSelvra1Level1Act1, 7},
    {kSelvra1Level1Act2, 8},
    {kSelvra1Level1Act3, 6},
};

}  // namespace

// Zib's two flags are the reverse of those in the other ten tables, so runTalk treats this
// conversation differently both in placing the talker and in whether the camera is ordered before
// or after the text. A const at namespace scope is private to its source file unless an extern
// declaration comes first, so other files can use these tables only while such a declaration is
// seen above.
const TalkTable kZibLevel1 = {kZibLevel1Acts, 1, false, true};
// The number is the count of rows in the acts array. runTalk raises act up to it and no further:
// 1, 2, 3, 3 and so on. A new act needs its row there and this number raised.
const TalkTable kGostelmereLevel1 = {kGostelmereLevel1Acts, 3, true, false};
const TalkTable kNuboLevel1 = {kNuboLevel1Acts, 3, true, false};
const TalkTable kFemale1Level1 = {kFemale1Level1Acts, 3, true, false};
const TalkTable kMarnopLevel1 = {kMarnopLevel1Acts, 3, true, false};
const TalkTable kMale1Level1 = {kMale1Level1Acts, 2, true, false};
const TalkTable kMale2Level1 = {kMale2Level1Acts, 3, true, false};
const TalkTable kMuscleLevel1 = {kMuscleLevel1Acts, 3, true, false};
const TalkTable kWimbrusLevel1 = {kWimbrusLevel1Acts, 3, true, false};
const TalkTable kVorp1Level1 = {kVorp1Level1Acts, 3, true, false};
const TalkTable kSelvra1Level1 = {kSelvra1Level1Acts, 3, true, false};

}  // namespace talk
