# Shared by the scripts that play the real game under their own Xvfb (sourced,
# not run): the display, a data folder of the game's own with a changed
# configuration, and xdotool input checked on xwd screenshots.
#
#   session_start_display            starts Xvfb 1280x720x24 and exports DISPLAY
#   session_make_data GAME FOLDER    makes FOLDER/game/Vantrel (runs GAME) over
#                                    FOLDER/data, the build's data folder with a
#                                    configs/game.lua of the session's own
#   session_configure LINE...        that game.lua: the build's, then the lines
#   session_start_game LOG [ARG...]  starts the game with the arguments; its
#                                    process id in $game_pid
#   shot NAME, pixel NAME X Y, same A B GEOMETRY, wait_pixel NAME SECONDS X Y COLOUR [X Y]...,
#   click X Y, press X Y NAME SECONDS X Y COLOUR,
#   hold KEY... SECONDS, hold_until_still KEY... SECONDS
#                                    screenshots in $shots, input to the game window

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
  "$session_game" "${@:2}" >"$1" 2>&1 &
  game_pid=$!
}

shot() { xwd -root -silent | convert xwd:- "$shots/$1.png"; }
pixel() { convert "$shots/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# The pointer comes from one side, so that even a click where it already is
# moves it, and rests before the press, so that the GUI has marked the button.
click() {
  xdotool mousemove $(($1 - 20)) "$2"; sleep 0.2
  xdotool mousemove "$1" "$2"; sleep 0.5
  xdotool mousedown 1; sleep 0.4; xdotool mouseup 1
}
# Clicks the button at ($1, $2) until the pixel at ($5, $6) of the screenshot
# NAME ($3) is the colour $7, waiting $4 seconds after each of at most five
# clicks: a slow game can miss a press and its release that fall into one
# frame, and the win screen's button has been seen to ignore the first presses.
press() {
  local attempt
  for attempt in 1 2 3 4 5; do
    click "$1" "$2"
    wait_pixel "$3" "$4" "$5" "$6" "$7" && return 0
    # Where the pointer stays tells a missed press from a game that holds the mouse.
    xdotool mousemove 100 100; sleep 1
    echo "game-session: press $attempt at ($1, $2) missed; the pointer sent to (100, 100) is at $(xdotool getmouselocation)"
  done
  return 1
}
same() { cmp -s <(convert "$shots/$1.png" -crop "$3" rgb:-) <(convert "$shots/$2.png" -crop "$3" rgb:-); }
# Holds the keys together for the seconds given last.
hold() {
  local keys=("${@:1:$#-1}") seconds=${*: -1}
  xdotool keydown "${keys[@]}"; sleep "$seconds"; xdotool keyup "${keys[@]}"
}
# Holds the keys until the player stands against a wall, at most the seconds
# given last; false when the limit came first. Standing means: the view above
# the hands (whose idle takes never rest) and below the engine's debugging
# overlay (F12, top left) stays the same, but for a few pixels of rounding,
# over several looks while the overlay's frame times change, so frames were
# drawn: a game that stalls for a while changes neither and is not taken for
# standing.
hold_until_still() {
  local keys=("${@:1:$#-1}") deadline=$((SECONDS + ${*: -1})) unchanged=0 status=1 changed
  xdotool keydown "${keys[@]}"
  _still_look previous
  cp "$shots/still-previous.top" "$shots/still-first.top"
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.4
    _still_look current
    changed=$(compare -metric AE -fuzz 3% "$shots/still-previous.ppm" "$shots/still-current.ppm" null: 2>&1)
    if [ "${changed%%.*}" -le 50 ] 2>/dev/null; then
      unchanged=$((unchanged + 1))
      if [ $unchanged -ge 3 ] && ! cmp -s "$shots/still-first.top" "$shots/still-current.top"; then
        status=0
        break
      fi
    else
      unchanged=0
      cp "$shots/still-current.top" "$shots/still-first.top"
    fi
    mv "$shots/still-current.ppm" "$shots/still-previous.ppm"
    mv "$shots/still-current.top" "$shots/still-previous.top"
  done
  xdotool keyup "${keys[@]}"
  rm -f "$shots"/still-*
  return $status
}
# One look: the 48 rows at the top (the debugging overlay), cut from the end
# of the raw dump (its header's size varies), and the view from there down to
# the hands.
_still_look() {
  local row=$((1280 * 4))
  xwd -root -silent >"$shots/still.xwd"
  tail -c $((720 * row)) "$shots/still.xwd" | head -c $((48 * row)) >"$shots/still-$1.top"
  convert "xwd:$shots/still.xwd" -crop 1280x400+0+48 +repage "$shots/still-$1.ppm"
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
# Waits up to $2 seconds for the pixels at ($3, $4) and at each further pair of
# coordinates to be the colour $5 within the tolerance in $tolerance (0 unless
# set: translucent screens let a little of the level through); the last look is
# kept as the screenshot NAME. Each look reads the raw dump once.
wait_pixel() {
  local name=$1 deadline=$((SECONDS + $2)) x=$3 y=$4 colour=$5 found points
  shift 5
  points="%[pixel:p{$x,$y}]"
  while [ $# -ge 2 ]; do points="$points %[pixel:p{$1,$2}]"; shift 2; done
  while :; do
    xwd -root -silent >"$shots/$name.xwd"
    found=1
    for seen in $(convert "xwd:$shots/$name.xwd" -format "$points" info:); do
      colour_near "$seen" "$colour" "${tolerance:-0}" || found=0
    done
    if [ $found = 1 ] || [ $SECONDS -ge $deadline ]; then
      convert "xwd:$shots/$name.xwd" "$shots/$name.png"
      rm -f "$shots/$name.xwd"
      [ $found = 1 ]
      return
    fi
    sleep 0.3
  done
}
