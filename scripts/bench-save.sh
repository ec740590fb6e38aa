#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark of saving a film with its translation in one file. Makes a two-hour 720p
# film (H.264 + AAC) and a two-hour MP3 voice-over once, cached in BUILD_DIR/save-bench-media,
# then:
#   - saves the pair at speed 1 and at a PAL speed, with and without cuts, and checks by
#     decoding the saved file that the translation alone and inside the mix are heard where
#     the placement puts them at 10, 60 and 90 minutes;
#   - compares the picture's and the film's own sound's packets with the source's;
#   - times `voxtandem --save-together` against ffmpeg doing the same job in one command
#     (picture copied, mix and translation encoded with the same encoder and bit rate),
#     side by side in one run, with their peak memory;
#   - plays the saved file in mpv and lists its tracks with ffprobe.
#   scripts/bench-save.sh             full run
#   scripts/bench-save.sh --media-only   make the media and stop
#   scripts/bench-save.sh --only-time    the timing alone
# The tables are also written to BUILD_DIR/save-bench-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
media=$build_dir/save-bench-media
report=$build_dir/save-bench-results.md
mkdir -p "$media"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# Ten minutes of everything, repeated twelve times without re-encoding the picture: a flat
# picture with a moving box encodes fast and the whole film costs one tenth of its length.
if [ ! -s "$media/film.mkv" ]; then
  echo "==> Making the two-hour film (once)"
  ff -f lavfi -i "color=c=0x404850:s=1280x720:r=24,drawbox=x='mod(t*160\,1180)':y=300:w=100:h=100:c=white:t=fill" \
    -t 600 -c:v libx264 -preset ultrafast -g 240 -pix_fmt yuv420p "$media/picture-10min.mkv"
  # Film sound: a quiet tone, and a bump every 10 s at 3 s into each ten.
  ff -f lavfi -i "aevalsrc=0.05*sin(2*PI*220*t)+if(lt(abs(mod(t\,10)-3)\,0.001)\,0.3+0.3*cos(PI*(mod(t\,10)-3)/0.001)\,0)|0.05*sin(2*PI*330*t):s=48000:d=600" \
    -c:a pcm_s16le "$media/film-sound-10min.wav"
  : >"$media/twelve.txt"
  for _ in $(seq 12); do
    echo "file 'picture-10min.mkv'" >>"$media/twelve.txt"
  done
  ff -f concat -safe 0 -i "$media/twelve.txt" -c copy "$media/picture.mkv"
  : >"$media/twelve-sound.txt"
  for _ in $(seq 12); do
    echo "file 'film-sound-10min.wav'" >>"$media/twelve-sound.txt"
  done
  ff -i "$media/picture.mkv" -f concat -safe 0 -i "$media/twelve-sound.txt" -map 0:v -map 1:a \
    -c:v copy -c:a aac -b:a 192k -metadata:s:a:0 language=eng "$media/film.mkv.part.mkv"
  mv "$media/film.mkv.part.mkv" "$media/film.mkv"
  rm -f "$media/picture-10min.mkv" "$media/picture.mkv" "$media/film-sound-10min.wav"
fi
if [ ! -s "$media/translation.mp3" ]; then
  echo "==> Making the two-hour voice-over (once)"
  # A bump every 10 s at 0.5 s into each ten, over a quiet tone; 7600 s, enough for PAL.
  ff -f lavfi -i "aevalsrc=0.03*sin(2*PI*440*t)+if(lt(abs(mod(t\,10)-0.5)\,0.001)\,0.35+0.35*cos(PI*(mod(t\,10)-0.5)/0.001)\,0):s=44100:d=400" \
    -c:a pcm_s16le "$media/voice-400s.wav"
  : >"$media/nineteen.txt"
  for _ in $(seq 19); do
    echo "file 'voice-400s.wav'" >>"$media/nineteen.txt"
  done
  ff -f concat -safe 0 -i "$media/nineteen.txt" -c:a libmp3lame -b:a 128k \
    "$media/translation.part.mp3"
  mv "$media/translation.part.mp3" "$media/translation.mp3"
  rm -f "$media/voice-400s.wav"
fi
only_time=0
for argument in "$@"; do
  [ "$argument" = --media-only ] && exit 0
  [ "$argument" = --only-time ] && only_time=1
done

BUILD_DIR=$build_dir "$root/scripts/build.sh" --target voxtandem voxtandem-save-bench >/dev/null
program=$build_dir/app/voxtandem
bench=$build_dir/bench/voxtandem-save-bench
film=$media/film.mkv
translation=$media/translation.mp3
out=$build_dir/save-bench-out
mkdir -p "$out"
rm -f "$out"/*.mkv "$out"/.*.partial

# The placements: translation position = speed x film + the offset of the film's stretch.
# PAL is 25/24; the cuts take out 7.8 s of the translation at 25 min and leave 100 s of the
# film without translation from 66:40.
pal=1.0416666666666667
one="0:1e300:12.3456"
palOne="0:1e300:-20.4321"
cuts="0:1500:12.3456 1500:4000:20.1234 4100:1e300:-79.8766"
palCuts="0:1500:-20.4321 1500:4000:-10.0 4100:1e300:-114.1666666666667"

load() { cut -d' ' -f1-3 /proc/loadavg; }
# Wall seconds, CPU seconds and peak memory (MiB) of a command, on one line.
measure() {
  /usr/bin/time -f "%e %U %S %M" -o "$out/time.txt" "$@" >/dev/null 2>"$out/stderr.txt" || {
    cat "$out/stderr.txt" >&2
    return 1
  }
  read -r wall user system peak <"$out/time.txt"
  echo "$wall $(echo "$user + $system" | bc) $((peak / 1024))"
}

{
  echo "## Save together: benchmark, $(date -u +%Y-%m-%d), commit $(git -C "$root" log -1 --format=%h)"
  echo
  echo "Film: $(ffprobe -v error -show_entries format=duration,bit_rate -of csv=p=0 "$film" | \
    awk -F, '{printf "%.0f s, %.1f Mbit/s", $1, $2/1e6}'), H.264 1280x720 24 fps + AAC stereo 48 kHz;"
  echo "translation: MP3 CBR 128 kbit/s mono 44.1 kHz, $(ffprobe -v error -show_entries format=duration -of csv=p=0 "$translation" | cut -d. -f1) s."
  echo "Machine: $(nproc) cores, shared with other jobs."
  echo
  [ "$only_time" = 1 ] || "$bench" start "$translation" | sed 's/^/    /'
  echo
  echo "### Time and memory, side by side"
  echo
  echo "| Run | Wall s | CPU s | Peak memory MiB | Load before |"
  echo "|---|---|---|---|---|"
  before=$(load)
  read -r wall cpu peak < <(measure "$program" --save-together "$film" "$translation" \
    "$out/voxtandem.mkv" --offset 12.3456 --language deu)
  echo "| voxtandem --save-together | $wall | $cpu | $peak | $before |"
  ours=$wall
  oursPeak=$peak
  before=$(load)
  read -r wall cpu peak < <(measure ffmpeg -nostdin -hide_banner -loglevel error -y \
    -i "$film" -i "$translation" -filter_complex \
    "[1:a]atrim=start=12.3456,asetpts=PTS-STARTPTS,aresample=48000,aformat=channel_layouts=stereo,atrim=end=7200,asplit=2[t1][t2];[0:a:0]aresample=48000[f];[f][t1]amix=inputs=2:duration=first:normalize=0[mix]" \
    -map 0:v -map "[mix]" -map "[t2]" -map 0:a -c:v copy -c:a:0 libopus -b:a:0 160k \
    -c:a:1 libopus -b:a:1 160k -c:a:2 copy -metadata:s:a:0 "title=Film + translation" \
    -metadata:s:a:0 language=deu -metadata:s:a:1 title=Translation -metadata:s:a:1 language=deu \
    "$out/ffmpeg.mkv")
  echo "| ffmpeg, the same job in one command | $wall | $cpu | $peak | $before |"
  echo
  echo "Time: $(echo "scale=2; $ours / $wall" | bc) x ffmpeg's (target <= 1.0); peak memory $oursPeak MiB (target <= 300)."
  echo
  [ "$only_time" = 1 ] && exit 0
  echo "### Placement, checked by decoding the saved file"
  echo
  echo "Error of the bump heard nearest each moment against where the placement puts it, ms."
  echo
  echo "| Case | Film moment | Translation track | Inside the mix | Within 1 ms |"
  echo "|---|---|---|---|---|"
  "$bench" place "$out/voxtandem.mkv" 1 $one --name "speed 1, one offset (command line)" || true
  "$bench" save "$film" "$translation" "$out/pal.mkv" $pal $palOne >"$out/pal.txt"
  "$bench" place "$out/pal.mkv" $pal $palOne --name "PAL 25/24, one offset" || true
  "$bench" save "$film" "$translation" "$out/cuts.mkv" 1 $cuts >"$out/cuts.txt"
  "$bench" place "$out/cuts.mkv" 1 $cuts --name "speed 1, cuts" || true
  "$bench" save "$film" "$translation" "$out/palcuts.mkv" $pal $palCuts >"$out/palcuts.txt"
  "$bench" place "$out/palcuts.mkv" $pal $palCuts --name "PAL 25/24, cuts" || true
  "$bench" place "$out/ffmpeg.mkv" 1 $one --name "ffmpeg's file, speed 1 (for comparison)" || true
  echo
  for f in pal cuts palcuts; do echo "    $f: $(cat "$out/$f.txt")"; done
  echo
  echo "### The film's own tracks, packet for packet"
  echo
  echo "| Track | Packets | Differing | Same |"
  echo "|---|---|---|---|"
  "$bench" packets "$film" "$out/voxtandem.mkv" 0:0 1:3 || true
  echo
  echo "### ffprobe and mpv"
  echo
  echo '```'
  ffprobe -v error -show_entries stream=index,codec_name:stream_tags=title,language:stream_disposition=default \
    -of compact "$out/voxtandem.mkv"
  echo '```'
  echo
  echo '```'
  mpv --no-config --vo=null --ao=null --start=3600 --length=2 "$out/voxtandem.mkv" 2>&1 |
    grep -E "Video|Audio|Exiting" || true
  echo "mpv exit code: ${PIPESTATUS[0]}"
  echo '```'
} | tee "$report"
