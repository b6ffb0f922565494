#!/usr/bin/env bash
# End-to-end runs of the real terrix binary inside tmux: arguments, the form
# at 80x25 and centred at 120x40, keys as a terminal sends them, the editing
# keys that forgive (Ctrl-U, Ctrl-K, a written name typed over, padded
# coordinates), the map in symbols and back, the pixel modes' bytes (forced),
# a terminal too small, SIGTSTP and SIGCONT in the map (from a shell with
# job control), and the terminal given back unchanged after Esc,
# SIGTERM, SIGHUP, SIGQUIT, a crash and a fatal I/O error: no reply to the
# program's queries left for the shell, and the screen cleared where there is
# no alternate screen; the map's names, labels, frame and grid as text in the
# pane, and a click on a name that shows that comune.
#
# usage: terrix_e2e.sh TERRIX [DATA_DIR]
# DATA_DIR holds terrix.nom and terrix.coo; without them the runs use empty
# data files (0 records, which the program accepts). Exit 77 (skipped) when
# tmux is missing.
set -u

bin=$(realpath "$1")
datadir=${2:-}
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

sock="terrix-e2e-$$"
. "$(dirname "$0")/tmux_harness.sh"

accent="!"  # a last typed character; an accented one where UTF-8 is spoken
if locale -a 2>/dev/null | grep -qix 'c.utf-\?8'; then
  export LC_ALL=C.UTF-8
  accent="é"
fi
mkdir -p "$work/data" "$work/nodata"
# A data directory with a names file but no coordinates file: the start
# fails after the terminal is taken (with no terrix.nom at all the program
# would look beside itself, and find the build's data).
: >"$work/nodata/terrix.nom"
if [ -n "$datadir" ] && [ -f "$datadir/terrix.nom" ] && [ -f "$datadir/terrix.coo" ]; then
  cp "$datadir/terrix.nom" "$datadir/terrix.coo" "$work/data/"
  [ -f "$datadir/terrix.key" ] && cp "$datadir/terrix.key" "$work/data/"
else
  : >"$work/data/terrix.nom"
  : >"$work/data/terrix.coo"
fi


# --- helpers over one tmux session per run ---

# position_of NAME TEXT: 0-based column (in characters) and 1-based line
# where TEXT first starts.
position_of() {
  local line n=0 before
  while IFS= read -r line; do
    n=$((n + 1))
    if [[ "$line" == *"$2"* ]]; then
      before=${line%%"$2"*}
      echo "${#before} $n"
      return
    fi
  done < <(screen_of "$1")
}

T start-server \; set-option -g exit-empty off \; set-option -g status off

# --- arguments and standard input ---

# (the statuses and messages of every argument are in tests/programs)
err=$("$bin" </dev/null 2>&1 >"$work/stdout")
status=$?
[ $status -eq 1 ] && [ "$(echo "$err" | wc -l)" -eq 1 ] && [ ! -s "$work/stdout" ] &&
  pass "stdin not a terminal: one line, status 1" || fail "stdin not a terminal: $status $err"

# --- the form at 80x25: keys, F8, Ctrl-C, Esc ---

start form 80 25 "$work/data"
if wait_for form "Italiano"; then
  pass "80x25: the form is shown"
  pos=$(position_of form "Italiano")
  [ "$pos" = "60 24" ] && pass "80x25: field 49 at column 61, row 24" || fail "80x25: Italiano at $pos"
  colours=$(T capture-pane -p -e -t form)
  [[ "$colours" == *$'\033['*97* && "$colours" == *$'\033['*44* ]] &&
    pass "white on blue (0x1F) shown as bright white on blue" || fail "no bright white on blue"
  if [ "$accent" != "!" ]; then
    screen_of form | grep -q '[╔═║]' && pass "code page 437 box drawing shown as Unicode" ||
      fail "no box drawing characters"
  fi
  T send-keys -t form -l "Qwz$accent"
  wait_for form "Qwz$accent" && pass "typed text (UTF-8 too) shows in the field" || fail "typed text not shown"
  # Editing keys as the terminal sends them: Left, Del, Ins, typing, Backspace.
  T send-keys -t form BSpace Left Left DC
  wait_for form "Qz " && pass "Backspace, Left and Del edit the field" || fail "Left/Del: $(screen_of form | grep Q)"
  T send-keys -t form IC
  T send-keys -t form -l "J"
  wait_for form "QJz " && pass "Ins switches to insert mode" || fail "Ins: $(screen_of form | grep Q)"
  T send-keys -t form BSpace IC
  wait_for form "Qz " || fail "Backspace after insert"
  T send-keys -t form F8
  wait_for form "Deutsch" && pass "F8 (SS3 P..S / CSI 19~) toggles the language" ||
    fail "F8 did not reach the program"
  T send-keys -t form C-c
  sleep 0.3
  [ ! -f "$work/form.rc" ] && pass "Ctrl-C does not end the program" || fail "Ctrl-C ended it"
  T send-keys -t form F8
  wait_for form "Italiano" || fail "second F8"
  # Ctrl-U blanks the field, Ctrl-K from the cursor to its end.
  T send-keys -t form C-u
  T send-keys -t form -l "abcdef"
  T send-keys -t form Left Left Left C-k
  wait_for form ": abc " && ! screen_of form | grep -q "abcd" && pass "Ctrl-K clears to the end" ||
    fail "Ctrl-K: $(screen_of form | grep 'Nome del')"
  T send-keys -t form C-u
  wait_gone form ": abc" && pass "Ctrl-U clears the field" || fail "Ctrl-U: $(screen_of form | grep 'Nome del')"
  # F1 writes the name back in capitals; the first character typed replaces it.
  T send-keys -t form -l "qwerty"
  T send-keys -t form F1
  wait_for form "QWERTY" || fail "F1 did not write the name back"
  T send-keys -t form -l "ab"
  wait_for form ": ab    " && pass "after F1 the first typed character replaces the name" ||
    fail "replace on the first key: $(screen_of form | grep 'Nome del')"
  T send-keys -t form F1
  wait_for form ": AB  " || fail "second F1"
  T send-keys -t form Right
  T send-keys -t form -l "x"
  wait_for form ": Ax  " && pass "moving first keeps the name for editing" ||
    fail "Right then typing: $(screen_of form | grep 'Nome del')"
  T send-keys -t form Escape
  rc=$(wait_end form)
  [ "$rc" = 0 ] && pass "Esc ends with status 0" || fail "Esc: status $rc"
  modes_kept form && pass "terminal modes unchanged after Esc" || fail "modes changed after Esc"
  wait_gone form "Italiano" && pass "the user's screen is back after Esc" || fail "form left on screen"
else
  fail "80x25: no form"
  screen_of form
fi

# --- names as people type them: F1 and F2 through the keys file ---

# clear_name NAME: the name field blanked (Del on its first character).
clear_name() { T send-keys -t "$1" $(printf 'DC %.0s' $(seq 35)); }
# look_up NAME TEXT KEY: TEXT typed into the cleared name field, then KEY.
look_up() {
  clear_name "$1"
  T send-keys -t "$1" -l "$2"
  T send-keys -t "$1" "$3"
}

if [ -s "$work/data/terrix.key" ]; then
  start names 80 25 "$work/data"
  if wait_for names "Italiano"; then
    look_up names "forli" F1
    wait_for names "FORL" && wait_for names "(FO) Emilia Romagna" && pass "F1 'forli' shows Forli" ||
      fail "F1 forli: $(screen_of names | grep -E 'FORL|\(' | head -3)"
    look_up names "reggio emilia" F1
    wait_for names "Reggio Emilia (RE) Emilia Romagna" && pass "F1 'reggio emilia': its common name" ||
      fail "F1 reggio emilia"
    if [ "$accent" != "!" ]; then
      look_up names "Sant’Antioco" F1
      wait_for names "Cagliari (CA) Sardegna" && pass "F1 with a typographic apostrophe" ||
        fail "F1 Sant’Antioco: $(screen_of names | grep -i sant)"
      look_up names "CANTÙ" F1
      wait_for names "Como (CO) Lombardia" && pass "F1 with a capital accented vowel" ||
        fail "F1 CANTÙ"
    fi
    look_up names "castro (LE)" F1
    wait_for names "Lecce (LE) Puglia" && pass "F1 'castro (LE)': the province code chooses" ||
      fail "F1 castro (LE)"
    look_up names "castro" F1
    if wait_for names "Numero del comune:"; then
      screen_of names | grep -q " 1 CASTRO (BG) .* 2 CASTRO (LE)" &&
        pass "F1 'castro': both comuni listed with their provinces" || fail "castro listing: $(screen_of names | head -3)"
      T send-keys -t names -l "2"
      T send-keys -t names Enter
      wait_for names "Lecce (LE) Puglia" && pass "the listing's choice is shown" || fail "castro choice"
    else
      fail "F1 castro: no listing"
    fi
    look_up names "castro" F1
    wait_for names "Numero del comune:" || fail "castro: no second listing"
    T send-keys -t names Escape
    wait_for names "Italiano" && wait_for names "Lecce (LE) Puglia" &&
      pass "Esc at the prompt: the form as it was" || fail "Esc at the prompt: $(screen_of names | head -3)"
    look_up names "liebe frau" F2
    wait_for names "U.L.FRAU IM WALDE-ST. FELIX (BZ)" && pass "F2 'liebe frau' lists the long German name" ||
      fail "F2 liebe frau"
    T send-keys -t names Escape
    wait_for names "Italiano" || fail "Esc after F2"
    look_up names "qqq" F2
    wait_for names "Nessun comune trovato!" && pass "F2 without a match says so" || fail "F2 qqq"
    look_up names "pallermo" F1
    wait_for names "Forse cercavi:" && screen_of names | grep -q "PALERMO (PA)" &&
      pass "F1 on a misspelt name suggests the nearest names" || fail "F1 pallermo: no suggestions"
    T send-keys -t names Enter
    wait_for names "Comune inesistente!" && pass "Enter alone after the suggestions: the form" ||
      fail "F1 pallermo: Enter"
    look_up names "roma" F1
    wait_for names "2.783.800" || fail "F1 roma"
    look_up names "nessuno" F1
    if wait_for names "Comune inesistente!"; then
      ! screen_of names | grep -q "2.783.800" && screen_of names | grep -q "41.*53.*34" &&
        pass "a failed F1 blanks the population, keeps the coordinates" ||
        fail "failed F1: $(screen_of names | grep -E '2\.617|41')"
    else
      fail "F1 nessuno: no message"
    fi
    T send-keys -t names Escape
    [ "$(wait_end names)" = 0 ] || fail "names: status"
  else
    fail "names: no form"
  fi
fi

# --- 120x40: centred; SIGTERM gives the terminal back ---

start wide 120 40 "$work/data"
if wait_for wide "Italiano"; then
  pos=$(position_of wide "Italiano")
  [ "$pos" = "80 31" ] && pass "120x40: the screen is centred" || fail "120x40: Italiano at $pos"
  kill -TERM "$(cat "$work/wide.pid")"
  rc=$(wait_end wide)
  [ "$rc" = 143 ] && pass "SIGTERM: status 143" || fail "SIGTERM: status $rc"
  modes_kept wide && pass "terminal modes unchanged after SIGTERM" || fail "modes changed after SIGTERM"
else
  fail "120x40: no form"
  screen_of wide
fi

# --- the map in symbols, back to the form; too small and grown again; SIGHUP ---

start map 80 25 "$work/data" TERRIX_MAP_MODE=symbols
if wait_for map "Italiano"; then
  # Longitude 9 11 00 E, latitude 45 28 00 N, then F10; the degrees are typed
  # at the start of their field ("9  "), the minutes too ("5 ").
  T send-keys -t map Tab
  T send-keys -t map -l "9"
  T send-keys -t map Tab
  T send-keys -t map -l "1100452"
  T send-keys -t map Tab
  T send-keys -t map -l "5"
  T send-keys -t map F10
  if wait_gone map "Italiano"; then
    pass "F10 opens the map from blank-padded numbers"
    wait_match map '[─│▀▄▌▐█▁▔▏▕]' && pass "the map is drawn in symbols" ||
      fail "no symbols on the map screen"
  else
    fail "F10: the form stayed"
  fi
  T resize-window -t map -x 80 -y 24
  wait_for map "Esc per tornare al modulo" && pass "80x24 in the map: the notice offers Esc back" ||
    fail "80x24 in the map: $(screen_of map | head -3)"
  T resize-window -t map -x 80 -y 25
  T send-keys -t map Escape
  wait_for map "Italiano" && pass "Esc leaves the map" || fail "Esc did not leave the map"
  T resize-window -t map -x 80 -y 24
  wait_for map "Esc per terminare" && pass "80x24: the notice offers Esc to end" || fail "80x24: no notice"
  T resize-window -t map -x 80 -y 25
  wait_for map "Italiano" && pass "grown to 80x25: the form again" || fail "no form after growing"
  kill -HUP "$(cat "$work/map.pid")"
  rc=$(wait_end map)
  [ "$rc" = 129 ] && pass "SIGHUP: status 129" || fail "SIGHUP: status $rc"
  modes_kept map && pass "terminal modes unchanged after SIGHUP" || fail "modes changed after SIGHUP"
else
  fail "map run: no form"
fi

# --- SIGTSTP in the map, from a shell with job control ---

# Mouse reporting and the alternate screen off while stopped, both back with
# the map on SIGCONT.
cat >"$work/tstp.sh" <<EOF
set -m
cd "$work/data"
TERRIX_MAP_MODE=symbols "$bin" &
echo \$! >"$work/tstp.pid"
fg >/dev/null
sleep 600
EOF
T new-session -d -s tstp -x 80 -y 25 "bash $work/tstp.sh"
if wait_for tstp "Italiano"; then
  T send-keys -t tstp Tab
  T send-keys -t tstp -l "  91100452800"
  T send-keys -t tstp F10
  wait_gone tstp "Italiano" >/dev/null
  flags() { T display -p -t tstp '#{mouse_any_flag} #{alternate_on}'; }
  # flags_become WANT: the flags once they are WANT (30 s at most).
  flags_become() {
    local i f
    for i in $(seq 300); do
      f=$(flags)
      [ "$f" = "$1" ] && break
      sleep 0.1
    done
    echo "$f"
  }
  on=$(flags_become "1 1")
  kill -TSTP "$(cat "$work/tstp.pid")"
  stopped=$(flags_become "0 0")
  sleep 0.2
  state=$(ps -o stat= -p "$(cat "$work/tstp.pid")")
  kill -CONT "$(cat "$work/tstp.pid")"
  back=$(flags_become "1 1")
  [ "$on" = "1 1" ] && [ "$stopped" = "0 0" ] && [ "${state:0:1}" = T ] && [ "$back" = "1 1" ] &&
    pass "SIGTSTP in the map: mouse and alternate screen off while stopped, on after SIGCONT" ||
    fail "SIGTSTP in the map: mouse, alternate screen '$on', stopped '$stopped' ($state), back '$back'"
  kill -TERM "$(cat "$work/tstp.pid")"
else
  fail "SIGTSTP run: no form"
fi

# --- F5: the comune nearest to the typed coordinates; bad ones get F10's check ---

start nearest 80 25 "$work/data"
if wait_for nearest "F5 Vicino"; then
  pass "the key line names F5"
  T send-keys -t nearest F5
  wait_for nearest "Gradi di longitudine: 0-180" && pass "F5 on blank coordinates: the field and its range" ||
    fail "F5 on blank coordinates: no message naming the field"
  if [ -s "$work/data/terrix.nom" ]; then
    # Longitude 11 21 00 E, latitude 46 30 00 N: the middle of Bolzano.
    T send-keys -t nearest Tab
    T send-keys -t nearest -l " 112100463000"
    T send-keys -t nearest F5
    wait_for nearest "Bolzano (BZ) Trentino Alto Adige" && screen_of nearest | grep -q "BOLZANO" &&
      pass "F5 shows the nearest comune as F1 does" || {
      fail "F5: no Bolzano"
      screen_of nearest
    }
    screen_of nearest | grep -q "Distanza dal punto: [0-9],[0-9] km" && pass "F5 says how far" ||
      fail "F5: no distance"
    # F8 on Bolzano shows Bozen, the same comune under its German name.
    T send-keys -t nearest F8
    wait_for nearest "BOZEN" && screen_of nearest | grep -q "Deutsch" &&
      screen_of nearest | grep -q "Bolzano (BZ) Trentino Alto Adige" &&
      pass "F8 shows Bolzano as Bozen" || fail "F8: no Bozen"
    # A Tab after each value, also after the fields that moved on by
    # themselves, the seconds left blank: 11 21 00 E, 46 29 00 N.
    T send-keys -t nearest C-u Tab C-u 11 Tab 21 Tab C-u Tab 46 Tab 29 Tab C-u F5
    wait_for nearest "Distanza dal punto: 1,9 km" &&
      screen_of nearest | grep -q "Bolzano (BZ) Trentino Alto Adige" &&
      pass "a Tab after a full field skips nothing; blank seconds are 0" || {
      fail "coordinates typed with Tabs: not Bolzano"
      screen_of nearest
    }
    T send-keys -t nearest Tab C-u 11 Tab 21 Tab Tab 62 Tab 95 F10
    wait_for nearest "Gradi di latitudine: 35-53" && pass "62 N refused, naming the field" ||
      fail "62 N: no message naming the latitude"
    # The listing's pages: where they are, numbers that run on, PgUp back.
    T send-keys -t nearest C-u san F2
    wait_for nearest "Pagina 1 di " && T send-keys -t nearest Enter &&
      wait_for nearest "Pagina 2 di " && screen_of nearest | grep -q "^ *41 " &&
      ! screen_of nearest | grep -q "^  1 " && T send-keys -t nearest PPage &&
      wait_for nearest "Pagina 1 di " && screen_of nearest | grep -q "Esc: torna al modulo" &&
      pass "the listing's pages: page numbers, 41 on page 2, PgUp, Esc named" || {
      fail "the listing's pages"
      screen_of nearest
    }
    T send-keys -t nearest Escape
    wait_for nearest "F5 Vicino" || fail "Esc in the listing: no form"
  fi
  T send-keys -t nearest Escape
  rc=$(wait_end nearest)
  [ "$rc" = 0 ] && pass "Esc after F5: status 0" || fail "Esc after F5: status $rc"
else
  fail "F5 run: no form"
fi

# --- the form on every data file (today's facts too), as a new user tries it ---

if [ -n "$datadir" ] && [ -f "$datadir/terrix.ext" ] && [ -f "$datadir/terrix.set" ]; then
  mkdir -p "$work/full"
  cp "$datadir"/terrix.* "$work/full/"
  start full 80 25 "$work/full"
  if wait_for full "F5 Vicino"; then
    # A new name never stands beside the population of the comune before.
    T send-keys -t full roma F1
    wait_for full "Roma (RM) Lazio" && T send-keys -t full C-u zzq F2 &&
      wait_for full "Nessun comune trovato!" && ! screen_of full | grep -q "2\.783\.809" &&
      pass "F1 roma then F2 zzq: no population beside ZZQ" || {
      fail "F2 zzq after roma: $(screen_of full | sed -n 14,18p)"
    }
    # F8 on Bolzano as F1 shows it today: Bozen, with the same facts.
    T send-keys -t full C-u bolzano F1
    wait_for full "Bolzano/Bozen (BZ)" && T send-keys -t full F8 &&
      wait_for full "BOZEN" && screen_of full | grep -q "Deutsch" &&
      screen_of full | grep -q "Bolzano/Bozen (BZ) Trentino-Alto Adige" &&
      screen_of full | grep -q "107\.760" && pass "F8 on Bolzano of today shows Bozen" || {
      fail "F8 on Bolzano of today: $(screen_of full | sed -n 14,24p)"
    }
    # Paris, 48 51 N 2 21 E: the nearest comune with how far it is.
    T send-keys -t full Tab C-u 2 Tab C-u 21 Tab C-u Tab C-u 48 Tab C-u 51 Tab C-u F5
    wait_for full "COURMAYEUR" && screen_of full | grep -q "a [0-9]* km: fuori dall'Italia?" &&
      pass "F5 on Paris: Courmayeur, and how far" || {
      fail "F5 on Paris: $(screen_of full | sed -n 14,18p)"
    }
    # Paging through "san" to its end: the form then shows SAN alone.
    T send-keys -t full C-u roma F1
    wait_for full "Roma (RM) Lazio" && T send-keys -t full C-u san F2
    if wait_match full "^Pagina 1 di [0-9]* - [0-9]* comuni"; then
      pages=$(screen_of full | sed -n 's/^Pagina 1 di \([0-9]*\) .*/\1/p')
      T send-keys -t full Enter
      wait_match full "^Pagina 2 di $pages - [0-9]* comuni" && screen_of full | grep -q "^ 41 " &&
        pass "the listing of san: page 2 of $pages, from 41" || fail "san: no page 2"
      for _ in $(seq 2 "$pages"); do T send-keys -t full Enter; done
      wait_for full "F5 Vicino" && wait_for full "SAN " && ! screen_of full | grep -q "2\.783\.809" &&
        ! screen_of full | grep -q "Roma (RM)" && pass "paged through san: no population left" || {
        fail "paged through san: $(screen_of full | sed -n 14,18p)"
      }
    else
      fail "the listing of san: no first page"
    fi
    T send-keys -t full Escape
    rc=$(wait_end full)
    [ "$rc" = 0 ] && pass "every data file: status 0" || fail "every data file: status $rc"
  else
    fail "every data file: no form"
  fi
fi

# --- the map as text in the pane: names, labels, frame and grid; a click on a name ---

# mouse_left_off FILE: the terminal was asked to report clicks, and the last
# such request was taken back.
mouse_left_off() {
  local on off
  on=$(grep -aob $'\033\[?1000h' "$1" | tail -n 1 | cut -d: -f1)
  off=$(grep -aob $'\033\[?1000l' "$1" | tail -n 1 | cut -d: -f1)
  [ -n "$on" ] && [ -n "$off" ] && [ "$off" -gt "$on" ]
}

if [ -s "$work/data/terrix.nom" ] && [ "$accent" != "!" ]; then  # names, and UTF-8 lines
  for run in 80x25:symbols 200x60:symbols 80x25:default 200x60:default; do
    size=${run%%:*}
    mode=${run##*:}
    name="text-$size-$mode"
    envs=()
    [ "$mode" = symbols ] && envs=(TERRIX_MAP_MODE=symbols)
    start "$name" "${size%x*}" "${size#*x}" "$work/data" "${envs[@]}"
    wait_for "$name" "Italiano" || { fail "$name: no form"; continue; }
    T pipe-pane -t "$name" -o "cat >$work/$name.out"
    T send-keys -t "$name" Tab
    T send-keys -t "$name" -l "  91100452800"
    T send-keys -t "$name" F10
    if ! wait_for "$name" "SEGRATE"; then
      fail "$name: no names of comuni in the pane"
      screen_of "$name"
      continue
    fi
    pane=$(screen_of "$name")
    missing=""
    for want in MILANO "SESTO SAN" BRESSO TERRIX "Pop.minima=0" "Esc:fine" "09°05'" "09°20'" "45°" \
      ┌ ┐ └ ┘ ┼ ├ ┤ ┬ ┴ ┄ ┆; do
      [[ "$pane" == *"$want"* ]] || missing+=" $want"
    done
    [ -z "$missing" ] && pass "$name: names, title, threshold, help, labels, frame and grid in the pane" ||
      fail "$name: missing$missing"
    # A click on SEGRATE, as the terminal reports it (SGR, 1-based cell).
    pos=$(position_of "$name" "SEGRATE")
    T send-keys -t "$name" -l $'\033[<0;'"$((${pos% *} + 3));${pos#* }M"$'\033[<0;'"$((${pos% *} + 3));${pos#* }m"
    wait_for "$name" "Milano (MI) Lombardia" && wait_for "$name" ": SEGRATE" &&
      pass "$name: a click on a name shows that comune in the form" ||
      { fail "$name: the click did not show SEGRATE"; screen_of "$name"; }
    T send-keys -t "$name" Escape
    rc=$(wait_end "$name")
    [ "$rc" = 0 ] || fail "$name: status $rc"
    mouse_left_off "$work/$name.out" && pass "$name: mouse reports on for the map, off after it" ||
      fail "$name: mouse reporting left on"
  done
fi

# --- pixel modes, forced (tmux shows none of them, but the bytes are logged) ---

for mode in kitty sixel iterm2; do
  name=pixels-$mode
  start "$name" 100 30 "$work/data" TERRIX_MAP_MODE=$mode
  if wait_for "$name" "Italiano"; then
    T pipe-pane -t "$name" -o "cat >$work/$name.out"
    T send-keys -t "$name" Tab
    T send-keys -t "$name" -l "  91100452800"
    T send-keys -t "$name" F10
    wait_gone "$name" "Italiano" || fail "$mode: F10 did not open the map"
    case $mode in
      kitty) want=$'\033_Ga=T' ;;
      sixel) want=$'\033P[0-9;]*q' ;;
      iterm2) want=$'\033\\]1337;File=' ;;
    esac
    for i in $(seq 300); do
      grep -qaE "$want" "$work/$name.out" 2>/dev/null && break
      sleep 0.1
    done
    grep -qaE "$want" "$work/$name.out" && pass "$mode: the image is sent" || fail "$mode: no image"
    T send-keys -t "$name" Escape
    wait_for "$name" "Italiano" && pass "$mode: Esc gives the form back" ||
      fail "$mode: no form after the map"
    if [ $mode = kitty ]; then
      # After the last image, every image is deleted again.
      tail_after=$(awk -v RS=$'\033_Ga=T' 'END { print }' "$work/$name.out")
      [[ "$tail_after" == *$'\033_Ga=d,d=A'* ]] && pass "kitty: the images are deleted on leaving" ||
        fail "kitty: images left behind"
    fi
    T send-keys -t "$name" Escape
    [ "$(wait_end "$name")" = 0 ] || fail "$mode: status"
  else
    fail "$name: no form"
  fi
done

# --- SIGQUIT, and a crash: the terminal is given back all the same ---

for sig in QUIT:131 SEGV:139; do
  name=sig${sig%%:*}
  start "$name" 80 25 "$work/data"
  if wait_for "$name" "Italiano"; then
    kill -"${sig%%:*}" "$(cat "$work/$name.pid")"
    rc=$(wait_end "$name")
    [ "$rc" = "${sig##*:}" ] && pass "SIG${sig%%:*}: status $rc" || fail "SIG${sig%%:*}: status $rc"
    modes_kept "$name" && pass "terminal modes unchanged after SIG${sig%%:*}" ||
      fail "modes changed after SIG${sig%%:*}"
    wait_gone "$name" "Italiano" && pass "the user's screen is back after SIG${sig%%:*}" ||
      fail "form left on screen after SIG${sig%%:*}"
  else
    fail "$name: no form"
  fi
done

# --- inside the listing and the map: a resize redraws, every signal gives the terminal back ---

if [ -s "$work/data/terrix.nom" ]; then  # needs names to list
  for sig in TERM:143 HUP:129 QUIT:131; do
    for where in listing map; do
      name="$where${sig%%:*}"
      start "$name" 80 25 "$work/data" TERRIX_MAP_MODE=symbols
      wait_for "$name" "Italiano" || { fail "$name: no form"; continue; }
      if [ "$where" = listing ]; then
        T send-keys -t "$name" -l "san"
        T send-keys -t "$name" F2
        wait_for "$name" "Numero del comune:" || { fail "$name: no listing prompt"; continue; }
        if [ "$sig" = TERM:143 ]; then  # once: the notice there offers Esc back to the form
          T resize-window -t "$name" -x 80 -y 24
          wait_for "$name" "Esc per tornare al modulo" &&
            pass "80x24 in the listing: the notice offers Esc back to the form" ||
            fail "listing notice: $(screen_of "$name" | head -3)"
        fi
        T resize-window -t "$name" -x 120 -y 40
        # the 80x25 screen is centred again: 20 columns in
        for _ in $(seq 300); do
          [ "$(position_of "$name" "Numero del comune:" | cut -d' ' -f1)" = 20 ] && break
          sleep 0.1
        done
        [ "$(position_of "$name" "Numero del comune:" | cut -d' ' -f1)" = 20 ] &&
          pass "$name: a resize redraws the listing, centred" || fail "$name: listing not redrawn"
      else
        T send-keys -t "$name" -l "roma"
        T send-keys -t "$name" F1
        wait_for "$name" "Lazio" || { fail "$name: no lookup"; continue; }
        T pipe-pane -t "$name" -o "cat >$work/$name.out"
        T send-keys -t "$name" F10
        wait_gone "$name" "Italiano" || { fail "$name: F10 kept the form"; continue; }
        T resize-window -t "$name" -x 120 -y 40
        # the symbols fill the larger terminal: rows below 25 are drawn too
        drawn=0
        for _ in $(seq 300); do
          screen_of "$name" | sed -n '30,40p' | grep -q '[─│▀▄▌▐█▁▔▏▕]' && { drawn=1; break; }
          sleep 0.1
        done
        [ $drawn = 1 ] && pass "$name: a resize redraws the map to the new size" ||
          fail "$name: map not redrawn after a resize"
      fi
      kill -"${sig%%:*}" "$(cat "$work/$name.pid")"
      rc=$(wait_end "$name")
      [ "$rc" = "${sig##*:}" ] && pass "$name: SIG${sig%%:*} ends with status $rc" ||
        fail "$name: SIG${sig%%:*} status $rc"
      modes_kept "$name" && pass "$name: terminal modes unchanged" || fail "$name: modes changed"
      if [ "$where" = map ]; then
        mouse_left_off "$work/$name.out" && pass "$name: mouse reporting off again" ||
          fail "$name: mouse reporting left on"
      fi
      wait_gone "$name" "TERRIX" && pass "$name: the user's screen is back" ||
        fail "$name: program screen left behind"
    done
  done
fi

# --- a fatal I/O error: the report is readable on the user's screen ---

start fatal 80 25 "$work/nodata"
rc=$(wait_end fatal)
[ "$rc" = 2 ] && pass "missing data: status 2" || fail "missing data: status $rc"
wait_for fatal "fatal I/O error" && pass "the report stays readable" || {
  fail "no readable report"
  screen_of fatal
}
modes_kept fatal && pass "terminal modes unchanged after a fatal error" ||
  fail "modes changed after a fatal error"

# The same start from an interactive shell, as a user meets it: tmux answers
# the device-attributes query at once, and no part of the answer may reach
# the shell's prompt afterwards.
T new-session -d -s replies -x 80 -y 25 "cd '$work/nodata' && env PS1='prompt> ' bash --norc --noprofile -i"
wait_for replies "prompt>" || fail "no shell prompt"
T send-keys -t replies "'$bin'; echo \"status \$?\"" Enter
wait_for replies "status 2" || fail "failed start from a shell: $(screen_of replies)"
sleep 0.5  # an answer that came late would be echoed or typed by now
T send-keys -t replies "echo done" Enter
wait_for replies "done" || fail "the shell did not answer"
screen_of replies | grep -q '1;2c\|\[?' && fail "a reply reached the shell: $(screen_of replies)" ||
  pass "no reply to the query is left on the shell after a failed start"

# A terminal without an alternate screen: the screen is cleared on the way out.
start linux 80 25 "$work/data" TERM=linux
if wait_for linux "Italiano"; then
  T send-keys -t linux Escape
  rc=$(wait_end linux)
  [ "$rc" = 0 ] && wait_gone linux "TERRIX" && pass "TERM=linux: the screen is cleared after Esc" ||
    fail "TERM=linux: status $rc, $(screen_of linux | head -3)"
else
  fail "TERM=linux: no form"
fi

# --- an invalid forced map mode: refused before any screen change ---

start badmode 80 25 "$work/data" TERRIX_MAP_MODE=pixels
rc=$(wait_end badmode)
[ "$rc" = 64 ] && wait_for badmode "TERRIX_MAP_MODE" && pass "invalid TERRIX_MAP_MODE: status 64" ||
  fail "invalid TERRIX_MAP_MODE: status $rc"

start dumb 80 25 "$work/data" TERM=dumb
rc=$(wait_end dumb)
[ "$rc" = 1 ] && wait_for dumb "cannot place the cursor" && modes_kept dumb &&
  pass "a terminal without cursor addressing: refused, status 1" || fail "TERM=dumb: status $rc"

[ $failures -eq 0 ] && echo "all end-to-end checks passed" || echo "$failures end-to-end checks failed"
[ $failures -eq 0 ]
