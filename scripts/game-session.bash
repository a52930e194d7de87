# Shared by the scripts that play the real game under their own Xvfb (sourced,
# not run): the display, a data folder of the game's own with a changed
# configuration, and xdotool input checked on xwd screenshots.
#
#   session_start_display            starts Xvfb 1280x720x24 and exports DISPLAY
#   session_make_data GAME FOLDER    makes FOLDER/game/Vantrel (runs GAME) over
#                                    FOLDER/data, the build's data folder with a
#                                    configs/game.lua of the session's own
#   session_configure LINE...        that game.lua: the build's, then the lines
#   session_start_game LOG [ARG...]  starts the game with the arguments, its
#                                    output in LOG ($session_game_log); its
#                                    process id in $game_pid
#   session_track_progress FILE      has the game report its frames, game
#                                    time and world time in FILE (done by
#                                    session_start_game)
#   frames, game_ms, world_ms, progress, wait_frames N, settle N SECONDS,
#   wait_exit PID SECONDS            the game's own progress
#   shot NAME, pixel NAME X Y, same A B GEOMETRY, wait_pixel NAME SECONDS X Y COLOUR [X Y]...,
#   key KEY..., click X Y, press X Y NAME SECONDS X Y COLOUR,
#   hold KEY... SECONDS, hold_until_still KEY... SECONDS
#                                    screenshots in $shots, input to the game window
#
# Input is paced by the game's frames, not by the clock: on a busy machine a
# frame can take more than a second, and a key pressed and released within one
# frame, or a leg walked for a fixed time, is lost. A walk is measured by the
# time the game's world has simulated: below 15 frames a second the world's
# physics fall behind game time. Each wait still ends at once when the game
# process $game_pid is gone (with the end of what it said in
# $session_game_log, a crash's report), when the game draws no frame for
# $session_stall seconds (a hung game), or after $session_limit seconds in
# all; a wait on the world's time also ends when the game draws frames while
# that time stands still (a paused game).
session_stall=${session_stall:-120}
session_limit=${session_limit:-600}

session_stop() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}

session_start_display() {
  # Xvfb picks a free display itself and names it on the descriptor it is given.
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap session_stop EXIT
  for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  export DISPLAY=:$(tr -d '\n' <"$number_file")
  rm -f "$number_file"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "game-session: Xvfb did not start" >&2
  return 1
}

# The game finds its data folder through the config.lua beside the path it was
# started as, so a link to the executable beside a config.lua of our own
# serves another data folder. That folder links everything of the build's but
# var/ (logs of its own) and configs/game.lua (written by session_configure).
session_make_data() {
  local game=$1 folder=$2 build_data entry
  build_data=$(sed -n 's/.*Data = \[==\[\(.*\)\]==\].*/\1/p' "$(dirname "$game")/config.lua")
  [ -d "$build_data" ] || { echo "game-session: no data folder named beside $game" >&2; return 1; }
  rm -rf "$folder/game" "$folder/data"
  mkdir -p "$folder/game" "$folder/data/configs" "$folder/data/var/logs"
  # The game reads a relative Data path from its own folder, not from ours.
  folder=$(cd "$folder" && pwd)
  for entry in "$build_data"/*; do
    case $(basename "$entry") in configs|var) ;; *) ln -s "$entry" "$folder/data/" ;; esac
  done
  for entry in "$build_data"/configs/*; do
    [ "$(basename "$entry")" = game.lua ] || ln -s "$entry" "$folder/data/configs/"
  done
  ln -s "$(readlink -f "$game")" "$folder/game/Vantrel"
  printf 'Directories = {\n    Data = [==[%s]==]\n};\n' "$folder/data" >"$folder/game/config.lua"
  session_build_config=$build_data/configs/game.lua
  session_config=$folder/data/configs/game.lua
  session_game=$folder/game/Vantrel
  session_configure
}

session_configure() {
  { cat "$session_build_config"; echo; echo "-- Changed for this session:"; printf '%s\n' "$@"; } >"$session_config"
}

session_start_game() {
  session_track_progress "$(dirname "$1")/frame-progress"
  session_game_log=$1
  "$session_game" "${@:2}" >"$1" 2>&1 &
  game_pid=$!
}

# The engine rewrites the file named by BRAX_FRAME_PROGRESS after each frame:
# "<frames> <game seconds> <world seconds>". Game time runs only while the
# game is not paused, and by at most a second a frame; the world's time only
# while the game's world is stepped (in a game, not paused), and by at most a
# fifteenth of a second a frame.
session_track_progress() {
  export BRAX_FRAME_PROGRESS=$1
  rm -f "$BRAX_FRAME_PROGRESS"
}
# A game started without the file (by a script of its own) is paced by the
# clock instead, as at 10 frames a second.
frames() {
  local count rest
  [ -n "${BRAX_FRAME_PROGRESS:-}" ] || { echo $((SECONDS * 10)); return; }
  read -r count rest 2>/dev/null <"$BRAX_FRAME_PROGRESS"
  echo "${count:-0}"
}
# Game time and the world's time in milliseconds.
game_ms() { _progress_ms 1; }
world_ms() { _progress_ms 2; }
# The seconds in field $1 (after the frames) of the progress, in milliseconds.
_progress_ms() {
  local fields time
  [ -n "${BRAX_FRAME_PROGRESS:-}" ] || { echo $((SECONDS * 1000)); return; }
  read -r -a fields 2>/dev/null <"$BRAX_FRAME_PROGRESS"
  time=${fields[$1]:-0.000}
  echo $((10#${time%.*} * 1000 + 10#$(printf '%.3s' "${time#*.}000")))
}
# The progress for a report: "frame F, game G s, world W s".
progress() {
  local game world
  game=$(game_ms) world=$(world_ms)
  printf 'frame %s, game %d.%03d s, world %d.%03d s\n' "$(frames)" \
    $((game / 1000)) $((game % 1000)) $((world / 1000)) $((world % 1000))
}
# Whether the game process $game_pid is gone; says so once, with how it ended
# and the end of what it said: from the first report of a sanitizer or of a
# signal, or else its last lines.
_game_ended() {
  local status how first
  [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null || return 1
  [ "${_told_end_of:-}" = "$game_pid" ] && return 0
  _told_end_of=$game_pid
  # The shell keeps a child's status for a later wait of the script's own too.
  wait "$game_pid" 2>/dev/null
  status=$?
  if [ $status = 127 ]; then how="its status unknown"
  elif [ $status -gt 128 ]; then how="killed by SIG$(kill -l $((status - 128)))"
  else how="with status $status"; fi
  echo "game-session: the game (process $game_pid) has ended, $how"
  [ -s "${session_game_log:-}" ] || return 0
  first=$(grep -n -m1 -E "ERROR: [A-Za-z]*Sanitizer|runtime error:|DEADLYSIGNAL|Tracer caught" "$session_game_log" | cut -d: -f1)
  echo "game-session: what it said last ($session_game_log):"
  if [ -n "$first" ]; then sed -n "$first,$((first + 59))p" "$session_game_log"; else tail -n 20 "$session_game_log"; fi |
    sed 's/^/  /'
  return 0
}
# Whether the game seems hung, or the wait begun at second $1 has gone on too
# long; notes why. Uses and updates _seen_frames and _seen_at.
_stalled() {
  local now
  now=$(frames)
  if [ "$now" != "$_seen_frames" ]; then
    _seen_frames=$now
    _seen_at=$SECONDS
  elif [ $((SECONDS - _seen_at)) -ge "$session_stall" ]; then
    echo "game-session: no frame drawn for $session_stall s (at frame $now)"
    return 0
  fi
  if [ $((SECONDS - $1)) -ge "$session_limit" ]; then
    echo "game-session: a wait passed $session_limit s (at frame $now)"
    return 0
  fi
  return 1
}
# Whether a wait begun at second $1 should end without what it waits for: the
# game is gone, hung, or the wait too long.
_gave_up() {
  _game_ended || _stalled "$1"
}
# Whether the game has drawn $session_still_frames frames while its world's
# time stood still (paused): a wait on that time would wait for ever. Uses and
# updates _world_ms and _world_frames; a wait sets _world_ms to -1 first.
session_still_frames=${session_still_frames:-100}
_world_stands() {
  local ms now
  ms=$(world_ms)
  now=$(frames)
  if [ "$ms" != "$_world_ms" ]; then
    _world_ms=$ms
    _world_frames=$now
  elif [ $((now - _world_frames)) -ge "$session_still_frames" ]; then
    echo "game-session: the game drew $session_still_frames frames while its world's time stood at $ms ms (paused?)"
    return 0
  fi
  return 1
}
# Waits until the game has finished frame TARGET ($1), giving up as a wait
# that began at BEGAN ($2) does.
_wait_for_frame() {
  _seen_frames=-1
  while [ "$(frames)" -lt "$1" ]; do
    _gave_up "$2" && return 1
    sleep 0.05
  done
}
# Waits until the game has finished N more frames.
wait_frames() {
  _wait_for_frame $(($(frames) + $1)) $SECONDS
}
# Waits N frames and at least SECONDS (a fraction is allowed) since the call:
# the rest a slow and a fast game both need.
settle() {
  local target=$(($(frames) + $1)) began=$SECONDS
  sleep "$2"
  _wait_for_frame $target $began
}
# Waits for the process $1 to end: false when it still runs after SECONDS ($2)
# and, as well, 10 frames per one of those seconds.
wait_exit() {
  local target=$(($(frames) + $2 * 10)) deadline=$((SECONDS + $2)) began=$SECONDS
  _seen_frames=-1
  # The end waited for is no reason to give up.
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && [ "$(frames)" -ge $target ] && return 1
    _stalled $began && return 1
    sleep 0.2
  done
}

shot() { xwd -root -silent | convert xwd:- "$shots/$1.png"; }
pixel() { convert "$shots/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# The pointer comes from one side, so that even a click where it already is
# moves it, and rests before the press, so that the GUI has marked the button;
# the press lasts frames of its own, so that the game sees it before the release.
click() {
  xdotool mousemove $(($1 - 20)) "$2"; settle 1 0.2
  xdotool mousemove "$1" "$2"; settle 2 0.5
  xdotool mousedown 1; settle 2 0.4
  xdotool mouseup 1; settle 1 0
}
# Presses and releases the keys, each held for frames of its own.
key() {
  xdotool keydown "$@"; settle 2 0.05
  xdotool keyup "$@"; settle 1 0
}
# Clicks the button at ($1, $2) until the pixel at ($5, $6) of the screenshot
# NAME ($3) is the colour $7, waiting $4 seconds after each of at most five
# clicks: the win screen's button has been seen to ignore the first presses.
press() {
  local attempt
  for attempt in 1 2 3 4 5; do
    _game_ended && return 1
    click "$1" "$2"
    wait_pixel "$3" "$4" "$5" "$6" "$7" && return 0
    # Where the pointer stays tells a missed press from a game that holds the mouse.
    xdotool mousemove 100 100; settle 2 1
    echo "game-session: press $attempt at ($1, $2) missed; the pointer sent to (100, 100) is at $(xdotool getmouselocation)"
  done
  return 1
}
same() { cmp -s <(convert "$shots/$1.png" -crop "$3" rgb:-) <(convert "$shots/$2.png" -crop "$3" rgb:-); }
# Holds the keys together for the seconds of the world's time given last (a
# fraction is allowed).
hold() {
  local keys=("${@:1:$#-1}") target began=$SECONDS
  target=$(($(world_ms) + $(awk -v seconds="${*: -1}" 'BEGIN { printf "%d", seconds * 1000 }')))
  xdotool keydown "${keys[@]}"
  _seen_frames=-1 _world_ms=-1
  while [ "$(world_ms)" -lt $target ]; do
    { _gave_up $began || _world_stands; } && break
    sleep 0.05
  done
  xdotool keyup "${keys[@]}"; settle 1 0
}
# Holds the keys until the player stands against a wall, at most the seconds of
# the world's time given last; false when the limit came first. Standing means: the
# view above the hands (whose idle takes never rest) and below the engine's
# debugging overlay (top left) stays the same, but for a few pixels of
# rounding, over three looks each at least two frames after the last, so that
# a game that draws slowly is not taken for a player at rest.
hold_until_still() {
  local keys=("${@:1:$#-1}") limit unchanged=0 status=1 changed began=$SECONDS
  limit=$(($(world_ms) + ${*: -1} * 1000))
  xdotool keydown "${keys[@]}"
  _still_look previous
  _world_ms=-1
  while [ "$(world_ms)" -lt $limit ]; do
    settle 2 0.4 || break
    _world_stands && break
    _still_look current
    changed=$(compare -metric AE -fuzz 3% "$shots/still-previous.ppm" "$shots/still-current.ppm" null: 2>&1)
    if [ "${changed%%.*}" -le 50 ] 2>/dev/null; then
      unchanged=$((unchanged + 1))
      if [ $unchanged -ge 3 ]; then
        status=0
        break
      fi
    else
      unchanged=0
    fi
    mv "$shots/still-current.ppm" "$shots/still-previous.ppm"
    [ $((SECONDS - began)) -ge "$session_limit" ] && break
  done
  xdotool keyup "${keys[@]}"; settle 1 0
  rm -f "$shots"/still-*
  return $status
}
# One look: the view from below the overlay's 48 rows down to the hands.
_still_look() {
  xwd -root -silent | convert xwd:- -crop 1280x400+0+48 +repage "$shots/still-$1.ppm"
}

# Whether the colour $1 (as "srgb(r,g,b)") lies within $3 of $2 in every channel.
colour_near() {
  local a b i
  IFS=, read -r -a a <<<"$(tr -dc '0-9,' <<<"$1")"
  IFS=, read -r -a b <<<"$(tr -dc '0-9,' <<<"$2")"
  [ ${#a[@]} = 3 ] && [ ${#b[@]} = 3 ] || return 1
  for i in 0 1 2; do
    [ $((a[i] - b[i])) -le "$3" ] && [ $((b[i] - a[i])) -le "$3" ] || return 1
  done
}
# Waits for the pixels at ($3, $4) and at each further pair of coordinates to
# be the colour $5 within the tolerance in $tolerance (0 unless set:
# translucent screens let a little of the level through); gives up once $2
# seconds have passed and the game has drawn 5 frames for each of them. With
# $world_bound set, what is awaited comes of a walk: the wait also lasts until
# the world has simulated $2 seconds, and ends when the world's time stands
# still. The last look is kept as the screenshot NAME. Each look reads the raw
# dump once.
wait_pixel() {
  local name=$1 deadline=$((SECONDS + $2)) target=$(($(frames) + $2 * 5)) began=$SECONDS
  local x=$3 y=$4 colour=$5 found points gave_up world_target=-1
  [ -n "${world_bound:-}" ] && world_target=$(($(world_ms) + $2 * 1000))
  shift 5
  points="%[pixel:p{$x,$y}]"
  while [ $# -ge 2 ]; do points="$points %[pixel:p{$1,$2}]"; shift 2; done
  _seen_frames=-1 _world_ms=-1
  while :; do
    xwd -root -silent >"$shots/$name.xwd"
    found=1
    for seen in $(convert "xwd:$shots/$name.xwd" -format "$points" info:); do
      colour_near "$seen" "$colour" "${tolerance:-0}" || found=0
    done
    gave_up=0
    if [ $found = 0 ]; then
      { [ $SECONDS -ge $deadline ] && [ "$(frames)" -ge $target ] && [ "$(world_ms)" -ge $world_target ]; } &&
        gave_up=1
      { _gave_up $began || { [ $world_target -ge 0 ] && _world_stands; }; } && gave_up=1
    fi
    if [ $found = 1 ] || [ $gave_up = 1 ]; then
      convert "xwd:$shots/$name.xwd" "$shots/$name.png"
      rm -f "$shots/$name.xwd"
      [ $found = 1 ]
      return
    fi
    sleep 0.3
  done
}
