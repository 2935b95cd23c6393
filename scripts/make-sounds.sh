#!/usr/bin/env bash
# Makes the program's sounds and the narration of every review page as small MP3 files
# (mono, 22050 Hz): "theme" and "YES" into PROGRAM_DIR, which is where the program looks
# for those two, and every other sound into AUDIO_DIR (the "Audio Path" setting).
# Music comes from sox, speech from espeak-ng, encoding from lame. A file newer than this
# script and than its review page is kept, so running it again costs almost nothing.
#
#   scripts/make-sounds.sh PROGRAM_DIR AUDIO_DIR [WORKBOOK.yaml...]
#
# Without workbooks it narrates the review pages of every workbook under content/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: $0 PROGRAM_DIR AUDIO_DIR [WORKBOOK.yaml...]" >&2
  exit 2
fi
program_dir=$1
audio_dir=$2
shift 2
workbooks=("$@")
[ ${#workbooks[@]} -gt 0 ] || workbooks=("$root"/content/*/*.yaml)
for tool in sox espeak-ng lame python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
mkdir -p "$program_dir" "$audio_dir"
script="$root/scripts/make-sounds.sh"
helper="$root/scripts/narration.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
voice=en-us+f3   # a clear, friendly voice
speed=150        # words a minute: unhurried for young readers
made=0
kept=0

# True when OUT exists and is newer than every other argument.
up_to_date() {
  local out=$1 input
  shift
  [ -s "$out" ] || return 1
  for input in "$@"; do
    [ "$out" -nt "$input" ] || return 1
  done
}

# Encodes a WAV file to a small MP3 at OUT, levelled so that no sound is louder than another.
encode() {
  local wav=$1 out=$2
  sox "$wav" -r $rate -c 1 "$work/level.wav" gain -n -3
  lame --quiet -m m -b 32 "$work/level.wav" "$out.part"
  mv "$out.part" "$out"
  made=$((made + 1))
}

# speak OUT TEXT: a spoken sound.
speak() {
  local out=$1 text=$2
  if up_to_date "$out" "$script"; then kept=$((kept + 1)); return; fi
  espeak-ng -v $voice -s $speed -w "$work/speech.wav" "$text"
  encode "$work/speech.wav" "$out"
}

# chord WAV SECONDS NOTE...: plucked notes sounding together, faded out.
chord() {
  local wav=$1 seconds=$2
  shift 2
  local tones=()
  for note in "$@"; do tones+=(pluck "$note"); done
  sox -n -r $rate -c $# "$work/tones.wav" synth "$seconds" "${tones[@]}"
  sox "$work/tones.wav" -c 1 "$wav" remix - fade q 0.01 "$seconds" "$(awk -v s="$seconds" 'BEGIN { print s * 0.6 }')"
}

# tune OUT CHORD...: chords played one after another, each "SECONDS:NOTE,NOTE,...".
tune() {
  local out=$1
  shift
  if up_to_date "$out" "$script"; then kept=$((kept + 1)); return; fi
  local parts=() n=0 spec
  for spec in "$@"; do
    n=$((n + 1))
    IFS=, read -r -a notes <<<"${spec#*:}"
    chord "$work/part$n.wav" "${spec%%:*}" "${notes[@]}"
    parts+=("$work/part$n.wav")
  done
  sox "${parts[@]}" "$work/tune.wav" reverb 30 50 60 pad 0 0.3
  encode "$work/tune.wav" "$out"
}

# The opening theme: a gentle I-IV-V-I in C major, about five seconds.
tune "$program_dir/theme.MP3" \
  0.6:C3,G3,C4,E4 0.6:C3,G3,E4,G4 0.6:F2,C3,F3,A4 0.6:F2,C3,A3,C5 \
  0.6:G2,D3,G3,B4 0.6:G2,D3,B3,D5 1.6:C3,G3,C4,E4,G4,C5
# A correct answer: a bright rising pair.
tune "$program_dir/YES.MP3" 0.18:E5,G5 0.7:A5,C6,E6

speak "$audio_dir/welcome1.MP3" "Welcome to Syntavo! Choose a workbook, and press Open to see its lessons."
speak "$audio_dir/welcome2.MP3" "Choose a lesson, and press Open to begin. Your best score for each lesson is shown in the list."
speak "$audio_dir/ss-key.MP3" "Click on the key words, in order, to fill in the Memory Key. Begin with the simple subject key word: Who."
speak "$audio_dir/adj-key.MP3" "Click on the key words, in order, to fill in the Memory Key. Begin with the question: What kind?"
speak "$audio_dir/adv-key.MP3" "Click on the key words, in order, to fill in the Memory Key. Begin with the question: Where?"
speak "$audio_dir/Diagram.MP3" "Choose a tool below the sentence, then click every word that it fits. When every word is marked, press Next."
speak "$audio_dir/DiagramPunc.MP3" "Choose a tool below the sentence, then click every word that needs that capital letter or mark. When the sentence is correct, press Next."
speak "$audio_dir/memgrp1.MP3" "Memorize each word in this memory group. Click on each word as you learn it, to move it to the upper list."
# All words learned: a short chime, then the next step.
if up_to_date "$audio_dir/memgrp2.MP3" "$script"; then
  kept=$((kept + 1))
else
  chord "$work/chime.wav" 0.5 C5 E5 G5
  espeak-ng -v $voice -s $speed -w "$work/speech.wav" "Well done! Now type the words back, in the same order."
  sox "$work/speech.wav" -r $rate -c 1 "$work/speech-mono.wav"
  sox "$work/chime.wav" "$work/speech-mono.wav" "$work/memgrp2.wav"
  encode "$work/memgrp2.wav" "$audio_dir/memgrp2.MP3"
fi

# The narration of every review page, read from the page itself.
while IFS=$'\t' read -r name page; do
  out="$audio_dir/$name.MP3"
  if up_to_date "$out" "$script" "$helper" "$page"; then kept=$((kept + 1)); continue; fi
  python3 "$helper" text "$page" >"$work/page.txt"
  espeak-ng -v $voice -s $speed -w "$work/speech.wav" -f "$work/page.txt"
  encode "$work/speech.wav" "$out"
done < <(python3 "$helper" list "${workbooks[@]}")

echo "Sounds: $made made, $kept up to date, in $program_dir and $audio_dir."
