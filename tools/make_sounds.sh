#!/usr/bin/env bash
# Makes every sound of the game into assets/sounds/ as 16-bit PCM mono WAV, with sox and
# espeak-ng only. Deterministic: sox runs repeatable (-R, fixed noise seed) without dither (-D),
# and espeak-ng speaks the same samples every time, so two runs give the same bytes.
# Usage: tools/make_sounds.sh [OUTPUT_DIR]   (default: assets/sounds next to this script)
set -euo pipefail
export LC_ALL=C

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/assets/sounds}"
for tool in sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install -y sox espeak-ng" >&2; exit 1; }
done
mkdir -p "$out"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

# Work files are 44.1 kHz 32-bit float so mixes keep their headroom; the final step converts.
SOX=(sox -R -D -V1)
WORK=(-r 44100 -c 1 -b 32 -e floating-point)

# gen NAME EFFECT...: a work file made from nothing (the effects start with synth).
gen() { local n=$1; shift; "${SOX[@]}" -n "${WORK[@]}" "$T/$n.wav" "$@"; }
# fx IN OUT EFFECT...: a work file made from another one.
fx() { local i=$1 o=$2; shift 2; "${SOX[@]}" "$T/$i.wav" "${WORK[@]}" "$T/$o.wav" "$@"; }
# mix OUT NAME:VOLUME[:DELAY_SECONDS]...: sums work files, each delayed and scaled.
mix() {
  local o=$1; shift
  local args=() k=0 n v d
  for item in "$@"; do
    IFS=: read -r n v d <<<"$item"
    if [ -n "${d:-}" ]; then
      k=$((k + 1))
      fx "$n" "_mix${k}_$o" pad "$d"
      n="_mix${k}_$o"
    fi
    args+=(-v "$v" "$T/$n.wav")
  done
  if [ ${#args[@]} -eq 2 ]; then
    "${SOX[@]}" "${args[@]}" "${WORK[@]}" "$T/$o.wav"
  else
    "${SOX[@]}" -m "${args[@]}" "${WORK[@]}" "$T/$o.wav"
  fi
}
# cat3 IN OUT: three periods of a loop in a row, so filters and reverb reach their steady state
# in the middle one.
cat3() { "${SOX[@]}" "$T/$1.wav" "$T/$1.wav" "$T/$1.wav" "${WORK[@]}" "$T/$2.wav"; }
# fin IN NAME RATE PEAK_DB [EFFECT...]: the shipped file, without DC, normalised to a peak level.
fin() {
  local i=$1 n=$2 r=$3 p=$4; shift 4
  "${SOX[@]}" "$T/$i.wav" -r "$r" -c 1 -b 16 -e signed-integer "$out/$n.wav" "$@" highpass -1 20 rate -v "$r" norm "$p"
}
# finloop IN NAME RATE PEAK_DB PERIOD_SECONDS [EFFECT...]: IN holds three periods; ships the middle
# one, so the end flows into the start without a click.
finloop() {
  local i=$1 n=$2 r=$3 p=$4 len=$5; shift 5
  local m
  m=$(awk -v l="$len" -v r="$r" 'BEGIN { printf "%d", l * r + 0.5 }')
  "${SOX[@]}" "$T/$i.wav" -r "$r" -c 1 -b 16 -e signed-integer "$out/$n.wav" \
    "$@" highpass -1 20 rate -v "$r" trim "${m}s" "${m}s" norm "$p"
}
# say NAME VOICE SPEED PITCH TEXT: a spoken line, as a work file.
say() {
  espeak-ng -v "$2" -s "$3" -p "$4" -w "$T/_say_$1.wav" "$5"
  "${SOX[@]}" "$T/_say_$1.wav" "${WORK[@]}" "$T/$1.wav"
}

# --- Tongue click: a sharp wet "tock", the sound that lights the level.
gen click_tone synth 0.035 sine 2400:1100 fade l 0 0.035 0.033
gen click_snap synth 0.008 whitenoise highpass 2500 fade l 0 0.008 0.0075
gen click_body synth 0.05 sine 700:380 fade l 0 0.05 0.048
mix click_dry click_tone:0.6 click_snap:0.5 click_body:0.35
fin click_dry click 44100 -1 pad 0 0.09 reverb 25 60 15 100 0 trim 0 0.12 fade 0 0.12 0.04

# --- Echo: the click come back from a wall, duller and smeared.
fx click_dry echo_dry lowpass 1600 highpass 250
fin echo_dry echo 44100 -3 pad 0.02 0.6 echo 0.8 0.85 45 0.5 95 0.3 160 0.15 reverb 60 70 60 100 10 \
  trim 0 0.6 fade 0 0.6 0.3

# --- Footsteps on dry stone: a heel thud, a softer toe and a little grit.
step_dry() { # NAME HEEL_NOISE_OFFSET TOE_NOISE_OFFSET LOWPASS TOE_DELAY PITCH_CENTS
  gen "$1_heel" synth 2 brownnoise trim "$2" 0.09 lowpass "$4" fade q 0.002 0.09 0.08
  gen "$1_toe" synth 2 brownnoise trim "$3" 0.07 lowpass "$4" fade q 0.002 0.07 0.06
  gen "$1_grit" synth 2 pinknoise trim "$2" 0.06 bandpass 3000 1q fade l 0.005 0.06 0.05
  mix "$1_mix" "$1_heel:0.9" "$1_toe:0.5:$5" "$1_grit:0.12:0.01"
  fx "$1_mix" "$1_tuned" pitch "$6"
  fin "$1_tuned" "$1" 22050 -4 pad 0 0.1 reverb 20 50 20 100 0 trim 0 0.26 fade 0 0.26 0.06
}
step_dry step_dry_1 1.1 0.4 520 0.075 0
step_dry step_dry_2 1.6 0.8 430 0.09 -150

# --- Footsteps in water or blood: the thud, a squelch and drops falling back.
step_wet() { # NAME NOISE_OFFSET SQUELCH_HZ DROP1 DROP2
  gen "$1_heel" synth 2 brownnoise trim "$2" 0.08 lowpass 450 fade q 0.002 0.08 0.07
  gen "$1_sq" synth 2 pinknoise trim "$2" 0.2 bandpass "$3" 1.2q synth 0.2 sine amod 31 \
    fade q 0.01 0.2 0.15
  gen "$1_spl" synth 2 whitenoise trim "$2" 0.25 highpass 2500 lowpass 7000 fade l 0.005 0.25 0.22
  gen "$1_d1" synth 0.035 sine "$4" fade q 0.002 0.035 0.02
  gen "$1_d2" synth 0.03 sine "$5" fade q 0.002 0.03 0.02
  mix "$1_mix" "$1_heel:0.8" "$1_sq:0.5:0.02" "$1_spl:0.25:0.01" "$1_d1:0.2:0.11" "$1_d2:0.15:0.19"
  fin "$1_mix" "$1" 22050 -4 pad 0 0.1 reverb 30 50 30 100 0 trim 0 0.36 fade 0 0.36 0.08
}
step_wet step_wet_1 0.7 1100 500:1300 650:1500
step_wet step_wet_2 1.3 900 420:1100 700:1700

# --- Heartbeats: "lub" then "dub", deep enough to feel, with harmonics a phone speaker can play.
beat() { # NAME PERIOD GAP PEAK_DB BEATS PITCH_CENTS
  local name=$1 period=$2 gap=$3 peak=$4 beats=$5 cents=$6
  gen "${name}_lub" synth 0.15 sine 64:40 fade h 0.006 0.15 0.12
  gen "${name}_lubh" synth 0.09 sine 128:80 fade h 0.004 0.09 0.08
  gen "${name}_thump" synth 2 brownnoise trim 0.5 0.06 lowpass 180 fade q 0.002 0.06 0.05
  gen "${name}_dub" synth 0.12 sine 74:46 fade h 0.006 0.12 0.1
  gen "${name}_dubh" synth 0.07 sine 148:92 fade h 0.004 0.07 0.06
  mix "${name}_one" "${name}_lub:0.8" "${name}_lubh:0.3" "${name}_thump:0.5" \
    "${name}_dub:0.55:$gap" "${name}_dubh:0.2:$gap"
  local n
  n=$(awk -v l="$period" 'BEGIN { printf "%d", l * 44100 + 0.5 }')
  # pitch resamples at the end of its chain, so the exact cut is a step of its own
  fx "${name}_one" "${name}_tuned" pitch "$cents"
  fx "${name}_tuned" "${name}_p1" pad 0 2 trim 0 "${n}s"
  local list=() b
  for ((b = 0; b < beats; b++)); do list+=("$T/${name}_p1.wav"); done
  "${SOX[@]}" "${list[@]}" "${WORK[@]}" "$T/${name}_period.wav"
  cat3 "${name}_period" "${name}_tri"
  finloop "${name}_tri" "$name" 22050 "$peak" "$(awk -v p="$period" -v b="$beats" 'BEGIN { print p * b }')" \
    overdrive 6 0 lowpass 900 reverb 15 50 20 100 0
}
beat heartbeat_slow 1.0 0.32 -4 2 0
beat heartbeat_fast 0.6 0.24 -2.5 4 60
beat heartbeat_panic 0.4 0.17 -1 4 120

# --- Tension music: low drones that beat against each other, with a far wind and a thin whine.
# Every frequency and tremolo rate repeats a whole number of times in 10 s, so the loop is exact.
L=30
gen ten_e synth $L sine 41.2 tremolo 0.1 40
gen ten_b synth $L sine 61.8 tremolo 0.2 50
gen ten_e2 synth $L sine 82.4 tremolo 0.3 60
gen ten_f synth $L sine 87.3 tremolo 0.1 70
gen ten_saw synth $L sawtooth 55 lowpass 260 lowpass 260 tremolo 0.2 80
gen ten_whine synth $L sine 1396.9 tremolo 0.5 90 tremolo 0.1 100
gen ten_wind10 synth 10 brownnoise
fx ten_wind10 ten_wind repeat 2 bandpass 380 0.6q tremolo 0.1 80
mix ten_mix ten_e:0.35 ten_b:0.2 ten_e2:0.16 ten_f:0.12 ten_saw:0.3 ten_whine:0.012 ten_wind:0.5
finloop ten_mix tension 22050 -3 10 reverb 70 60 100 100 30

# --- Zombie growl: a throat rasp under a pitched-down voice.
say zg_voice en+m3 90 5 "Hhuuuurrrgh"
fx zg_voice zg_v pitch -900 overdrive 20 20 tremolo 12 60 bandpass 500 0.7q
gen zg_saw synth 1.8 sawtooth 86:52 overdrive 30 bandpass 600 0.8q tremolo 13 70 fade q 0.15 1.8 0.7
gen zg_rasp synth 1.8 pinknoise bandpass 900 1q tremolo 17 80 fade q 0.2 1.8 0.8
mix zg_mix zg_v:0.6 zg_saw:0.35 zg_rasp:0.25
fin zg_mix zombie_growl 22050 -1 pad 0 0.5 reverb 50 60 70 100 10 trim 0 2.2 fade 0 2.2 0.4

# --- A person calling from the dark.
say pc_voice en+f3 140 65 "Help! Over here!"
fin pc_voice person_call 22050 -2 highpass 180 pad 0 0.5 reverb 45 50 70 100 20 trim 0 2.6 fade 0 2.6 0.4

# --- A rescued person's thanks.
say th_voice en+f2 130 55 "Thank you!"
fin th_voice thanks 22050 -2 highpass 150 pad 0 0.3 reverb 25 50 40 100 0 trim 0 1.6 fade 0 1.6 0.25

# --- Fear breathing: two shaky breaths, a loop.
gen br_in1 synth 3 pinknoise trim 0.3 0.6 bandpass 1700 0.9q tremolo 7 35 fade q 0.45 0.6 0.15
gen br_out1 synth 3 pinknoise trim 1.1 0.75 bandpass 850 0.8q tremolo 5 25 fade h 0.05 0.75 0.6
gen br_in2 synth 3 pinknoise trim 1.9 0.55 bandpass 1900 0.9q tremolo 9 45 fade q 0.4 0.55 0.15
gen br_out2 synth 3 pinknoise trim 2.2 0.8 bandpass 800 0.8q tremolo 6 30 fade h 0.05 0.8 0.65
mix br_mix br_in1:0.7 br_out1:0.9:0.68 br_in2:0.75:1.6 br_out2:0.9:2.22
fx br_mix br_period pad 0 1 trim 0 3.2
cat3 br_period br_tri
finloop br_tri breathing 22050 -6 3.2 highpass 150 reverb 20 50 30 100 0

# --- Death: a blow, a falling cry and a low ringing.
gen de_boom synth 0.7 sine 72:28 fade l 0.003 0.7 0.65
gen de_hit synth 2 brownnoise trim 0.2 0.5 lowpass 300 fade l 0.002 0.5 0.45
gen de_cry synth 1.6 sawtooth 900:140 bandpass 1100 0.7q tremolo 6 40 overdrive 10 fade q 0.02 1.6 1.2
gen de_ring1 synth 2.6 sine 55 fade q 0.3 2.6 2
gen de_ring2 synth 2.6 sine 58.3 fade q 0.3 2.6 2
mix de_mix de_boom:0.8 de_hit:0.6 de_cry:0.3:0.05 de_ring1:0.25:0.2 de_ring2:0.25:0.2
fin de_mix death 22050 -1 pad 0 0.5 reverb 80 50 100 100 20 trim 0 3.2 fade 0 3.2 0.8

# --- Door: a slow wooden creak, then the thunk of the frame.
gen do_creak synth 1.1 square 14:42 highpass 300 bandpass 1100 3q fade q 0.12 1.1 0.25
gen do_creak2 synth 1.1 square 15:37 bandpass 2400 4q fade q 0.2 1.1 0.3
gen do_thunk synth 2 brownnoise trim 0.1 0.22 lowpass 260 fade l 0.002 0.22 0.2
gen do_knock synth 0.2 sine 95:50 fade l 0.002 0.2 0.18
mix do_mix do_creak:0.5 do_creak2:0.25:0.05 do_thunk:0.8:1.12 do_knock:0.6:1.12
fin do_mix door 22050 -2 pad 0 0.4 reverb 40 50 50 100 0 trim 0 1.7 fade 0 1.7 0.3

# --- Chest: the latch, a short creak of the lid and the glint of souls.
gen ch_latch synth 0.03 whitenoise bandpass 3200 2q fade l 0 0.03 0.028
gen ch_creak synth 0.45 square 20:34 highpass 300 bandpass 1300 3q fade q 0.05 0.45 0.15
for f in 1046.5:0.48 1318.5:0.58 1568:0.68 2093:0.78; do
  gen "ch_g${f%%:*}" synth 0.6 sine "${f%%:*}" fade l 0.003 0.6 0.58
done
mix ch_mix ch_latch:0.6 ch_creak:0.45:0.06 ch_g1046.5:0.22:0.48 ch_g1318.5:0.2:0.58 \
  ch_g1568:0.18:0.68 ch_g2093:0.16:0.78
fin ch_mix chest 22050 -2 pad 0 0.6 reverb 50 50 70 100 0 trim 0 1.8 fade 0 1.8 0.4

# --- Beacon: a rising shimmer that settles into a bell over a hum.
gen be_rise synth 0.3 sine 300:880 fade q 0.05 0.3 0.1
gen be_b1 synth 2 sine 880 fade l 0.003 2 1.95
gen be_b2 synth 1.4 sine 2428.8 fade l 0.002 1.4 1.38
gen be_b3 synth 0.8 sine 4752 fade l 0.002 0.8 0.78
gen be_hum synth 2.2 sine 110 fade q 0.3 2.2 1.2
mix be_mix be_rise:0.25 be_b1:0.5:0.25 be_b2:0.18:0.25 be_b3:0.08:0.25 be_hum:0.3
fin be_mix beacon 22050 -2 pad 0 0.3 reverb 70 50 90 100 10 trim 0 2.4 fade 0 2.4 0.5

# --- Page turn: a dry flutter of paper.
gen pt_a synth 2 pinknoise trim 0.4 0.35 highpass 1500 bandpass 3500 0.9q tremolo 23 60 fade q 0.12 0.35 0.2
gen pt_b synth 2 pinknoise trim 1.2 0.2 highpass 2000 bandpass 4500 1q fade l 0.01 0.2 0.18
mix pt_mix pt_a:0.8 pt_b:0.5:0.3
fin pt_mix page_turn 22050 -5 pad 0 0.15 reverb 15 50 20 100 0 trim 0 0.65 fade 0 0.65 0.12

# --- Braille reveal: fingertips over six raised dots, then a soft chord opening up.
for k in 0 1 2 3 4 5; do
  gen "bra_t$k" synth 0.015 sine "$((2600 + k * 120))" fade l 0 0.015 0.014
done
gen bra_c1 synth 1.4 sine 523.3 tremolo 5 30 fade q 0.4 1.4 0.95
gen bra_c2 synth 1.4 sine 659.3 tremolo 6 30 fade q 0.45 1.4 0.9
gen bra_c3 synth 1.4 sine 784 tremolo 7 30 fade q 0.5 1.4 0.85
mix bra_mix bra_t0:0.3 bra_t1:0.25:0.07 bra_t2:0.3:0.14 bra_t3:0.25:0.24 bra_t4:0.3:0.31 \
  bra_t5:0.25:0.38 bra_c1:0.2:0.4 bra_c2:0.16:0.4 bra_c3:0.13:0.4
fin bra_mix braille 22050 -3 pad 0 0.4 reverb 60 50 80 100 10 trim 0 2.2 fade 0 2.2 0.5

# --- Thunder: a crack and a long rolling rumble.
gen th_crack synth 2 whitenoise trim 0.3 0.18 highpass 900 fade l 0.001 0.18 0.17
gen th_roll synth 4.5 brownnoise lowpass 180 tremolo 1.3 60 tremolo 3.7 40 fade q 0.04 4.5 3.6
gen th_mid synth 5 pinknoise trim 0.5 2.6 lowpass 600 tremolo 2.3 50 fade q 0.1 2.6 2.1
mix th_mix th_crack:0.5 th_roll:1 th_mid:0.35:0.08
fin th_mix thunder 22050 -1 pad 0 0.6 reverb 90 50 100 100 20 trim 0 4.8 fade 0 4.8 1.2

# --- Bats: a flock of wings flapping past, with squeaks.
gen bat_w1 synth 2 pinknoise bandpass 1500 1q tremolo 11 100 fade q 0.3 2 0.8
gen bat_w2 synth 2 pinknoise trim 0.1 1.8 bandpass 2200 1q tremolo 13.7 100 fade q 0.3 1.8 0.8
gen bat_w3 synth 2 pinknoise trim 0.2 1.6 bandpass 1100 1q tremolo 9.3 100 fade q 0.2 1.6 0.7
sq=()
for s in 6500:5200:0.25 7000:5600:0.5 6200:5000:0.62 7400:6000:0.9 6800:5400:1.15 6000:4800:1.4; do
  IFS=: read -r a b d <<<"$s"
  gen "bat_s$a" synth 0.035 sine "$a:$b" fade q 0.003 0.035 0.02
  sq+=("bat_s$a:0.08:$d")
done
mix bat_mix bat_w1:0.5 bat_w2:0.4:0.15 bat_w3:0.4:0.3 "${sq[@]}"
fin bat_mix bats 22050 -3 pad 0 0.3 reverb 30 50 40 100 0 trim 0 2.4 fade 0 2.4 0.5

# --- Scare: a dissonant stab with a screech on top.
for f in 110 116.5 155.6 233.1 329.6; do
  gen "sc_$f" synth 2 sawtooth "$f" fade l 0.004 2 1.9
done
gen sc_screech synth 0.9 sawtooth 1800:2700 bandpass 2500 2q tremolo 29 50 fade q 0.01 0.9 0.6
gen sc_hit synth 2 whitenoise trim 0.6 0.3 lowpass 4000 fade l 0.001 0.3 0.28
gen sc_boom synth 0.8 sine 62:34 fade l 0.002 0.8 0.75
mix sc_mix sc_110:0.2 sc_116.5:0.2 sc_155.6:0.16 sc_233.1:0.14 sc_329.6:0.12 sc_screech:0.2 \
  sc_hit:0.4 sc_boom:0.6
fin sc_mix scare 22050 -0.5 overdrive 10 10 lowpass 6000 pad 0 0.5 reverb 70 50 90 100 0 trim 0 2.4 \
  fade 0 2.4 0.7

# --- Achievement: a bright rising arpeggio.
for f in 1046.5 1318.5 1568 2093; do
  gen "ac_s$f" synth 0.9 sine "$f" fade l 0.002 0.9 0.88
  gen "ac_t$f" synth 0.5 triangle "$f" fade l 0.002 0.5 0.48
  mix "ac_$f" "ac_s$f:0.7" "ac_t$f:0.3"
done
mix ac_mix ac_1046.5:0.3 ac_1318.5:0.3:0.09 ac_1568:0.3:0.18 ac_2093:0.3:0.27
fin ac_mix achievement 22050 -2 pad 0 0.4 reverb 50 50 70 100 10 trim 0 1.6 fade 0 1.6 0.4

# --- Button: a short soft tick for the menus.
gen bu_a synth 0.03 sine 1500:700 fade l 0 0.03 0.028
gen bu_b synth 0.005 whitenoise highpass 3000 fade l 0 0.005 0.004
mix bu_mix bu_a:0.7 bu_b:0.2
fin bu_mix button 44100 -6 pad 0 0.03 trim 0 0.06 fade 0 0.06 0.02

# --- Break: something smashed on the floor; the noise the zombies hear.
gen bk_smash synth 2 whitenoise trim 0.9 0.25 bandpass 3500 1q fade l 0.001 0.25 0.24
gen bk_crunch synth 2 brownnoise trim 0.4 0.3 lowpass 700 fade l 0.001 0.3 0.28
sh=()
for s in 3100:0.04 4700:0.09 3900:0.16 5300:0.22 2800:0.31 4300:0.42 3600:0.55; do
  gen "bk_s${s%%:*}" synth 0.07 sine "${s%%:*}" fade l 0.001 0.07 0.068
  sh+=("bk_s${s%%:*}:0.15:${s##*:}")
done
mix bk_mix bk_smash:0.6 bk_crunch:0.7 "${sh[@]}"
fin bk_mix break 22050 -1 pad 0 0.3 reverb 40 50 50 100 0 trim 0 1.0 fade 0 1.0 0.3

# --- Slam: a heavy door thrown shut, with the rattle of its frame.
gen sl_boom synth 0.6 sine 82:38 fade l 0.001 0.6 0.58
gen sl_body synth 2 brownnoise trim 0.7 0.4 lowpass 400 fade l 0.001 0.4 0.38
gen sl_rattle synth 0.3 square 31 bandpass 800 2q fade l 0.005 0.3 0.28
mix sl_mix sl_boom:0.8 sl_body:0.8 sl_rattle:0.2:0.03
fin sl_mix slam 22050 -0.5 overdrive 8 10 pad 0 0.6 reverb 60 50 80 100 10 trim 0 1.3 fade 0 1.3 0.5

# --- Chase: a woman running for her life, a zombie's growl close behind her.
say cs_voice en+f3 185 85 "No! No! Help me, please!"
fx cs_voice cs_v pitch 150 tremolo 6 25
cs_steps=()
for d in 0 0.3 0.6 0.9 1.2 1.5 1.8 2.1; do cs_steps+=("step_dry_1_tuned:0.35:$d" "step_dry_2_tuned:0.3:$(awk -v d="$d" 'BEGIN { print d + 0.15 }')"); done
mix cs_mix cs_v:0.8 zg_mix:0.4:0.8 "${cs_steps[@]}"
fin cs_mix chase 22050 -1 highpass 120 pad 0 0.5 reverb 40 50 60 100 10 trim 0 3.2 fade 0 3.2 0.6

echo "sounds written to $out"
