#!/usr/bin/env bash
# Saves under wine as a player, not as root, in a wine prefix of the player's
# own: there a folder can refuse new files, and a file can refuse writes.
# Then the score file's own cases, as the player. The prefix, 0.7 GB, is made
# for the run and removed after it.
# Usage: player_saves.sh SAVE_LOOP_EXE SCORE_FILE_TEST_EXE
set -euo pipefail
loop=$1
cases=$2
[[ $(id -u) -eq 0 ]] || { echo "needs root, to run wine as another user"; exit 77; }
runner=$(dirname "$0")/../../scripts/wine-run
work=$(mktemp -d)
trap 'as_player wineserver -k 2>/dev/null || true; as_player wineserver -w 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
chmod 755 "$work"
home=$work/home
install -m 644 "$loop" "$work/save_loop.exe"
install -m 644 "$cases" "$work/score_file_test.exe"

# The player's own home, temporary and runtime folders: the suite's are root's.
# It works in its home, since the suite's working folder may be one that it
# cannot enter, as any inside /root is. Wine's addresses fixed, as
# scripts/wine-run says why.
as_player() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env --chdir="$home" HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" WINEPREFIX="$home/prefix" \
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 setarch -R "$@"
}
mkdir -p "$home/tmp" "$home/run"
chmod 700 "$home/run"
chown -R nobody:nogroup "$home"
as_player true 2>/dev/null || fail "the player cannot reach $home: TMPDIR must be a folder that others may enter"
as_player wineboot -i >"$work/wineboot.log" 2>&1 </dev/null || fail "no wine prefix for the player: $(tail -5 "$work/wineboot.log")"

table_of() {  # ROUND
  local n
  for n in 0 1 2 3 4; do printf ' %d abcdef\r\n' $(($1 - n)); done
}
old=$' 7 kept\r\n'

# CASE FOLDER_MODE FILE_MODE EXPECTED: "saved", or the words of the refusal
check() {
  local folder=$work/$1 status=0 expected
  mkdir "$folder"
  printf '%s' "$old" >"$folder/score.dat"
  chown -R nobody:nogroup "$folder"
  chmod "$3" "$folder/score.dat"
  chmod "$2" "$folder"
  as_player wine "$work/save_loop.exe" "$("$runner" winepath -w "$folder")" 100 1 >"$work/$1.log" 2>&1 </dev/null || status=$?
  chmod 755 "$folder"
  if [[ $4 == saved ]]; then
    expected=$(table_of 100; echo x)
    [[ $status -eq 0 ]] || fail "$1: the save failed: $(cat "$work/$1.log")"
  else
    expected="${old}x"
    [[ $status -eq 1 && $(tr -d '\r' <"$work/$1.log") == "$4" ]] ||
      fail "$1: status $status and not the refusal \"$4\": $(cat "$work/$1.log")"
  fi
  [[ "$(cat "$folder/score.dat"; echo x)" == "$expected" ]] || fail "$1: score.dat is $(od -c "$folder/score.dat" | head -3)"
  [[ $(ls -A "$folder") == score.dat ]] || fail "$1: left beside score.dat: $(ls -A "$folder")"
  if [[ $4 == saved ]]; then echo "$1: saved as a player"; else echo "$1: refused as a player, \"$4\""; fi
}

check open-folder 755 644 saved
check folder-closed-to-new-files 555 644 saved
check folder-and-file-closed 555 444 "Access denied."
check read-only-file 755 444 "Access denied."
# What the file has beside its bytes, as a player keeps it: a save keeps it
# all when wine shows the file an owner or an access list other than a new
# file's there, which a mode of 0600 or another user's file does; wine shows
# neither the ACL's entries nor the user.* attributes at all.
kept_of() {  # FILE
  stat -c '%a %U:%G' "$1"
  getfacl -cp "$1"
  getfattr -d --absolute-names "$1" | grep -v '^#'
}

# CASE SAVER(player|root)
keeps_all() {
  local folder=$work/$1 before after status=0 dos
  mkdir "$folder"
  printf '%s' "$old" >"$folder/score.dat"
  chown -R nobody:nogroup "$folder"
  chmod 600 "$folder/score.dat"
  setfacl -m u:daemon:rw "$folder/score.dat"
  setfattr -n user.note -v mine "$folder/score.dat"
  before=$(kept_of "$folder/score.dat")
  dos=$("$runner" winepath -w "$folder")
  if [[ $2 == player ]]; then
    as_player wine "$work/save_loop.exe" "$dos" 100 1 >"$work/$1.log" 2>&1 </dev/null || status=$?
  else
    "$runner" "$work/save_loop.exe" "$dos" 100 1 >"$work/$1.log" 2>&1 </dev/null || status=$?
  fi
  [[ $status -eq 0 ]] || fail "$1: the save failed: $(cat "$work/$1.log")"
  [[ "$(cat "$folder/score.dat")" == "$(table_of 100)" ]] || fail "$1: score.dat is $(od -c "$folder/score.dat" | head -3)"
  after=$(kept_of "$folder/score.dat")
  [[ $after == "$before" ]] || fail "$1: the file had"$'\n'"$before"$'\n'"and has"$'\n'"$after"
  [[ $(ls -A "$folder") == score.dat ]] || fail "$1: left beside score.dat: $(ls -A "$folder")"
  echo "$1: mode, owner, ACL and user attribute kept, saved by the $2"
}

keeps_all own-0600-file-with-an-acl-and-an-attribute player
keeps_all players-file-saved-by-root root

# A second copy in a folder that takes no new files, which its player may
# not hold open for adding files either.
closed=$work/second-copy
mkdir "$closed"
printf '%s' "$old" >"$closed/score.dat"
chown -R nobody:nogroup "$closed"
chmod 555 "$closed"
mkfifo "$work/first.in" "$work/first.out"
chmod 666 "$work/first.in" "$work/first.out"
as_player wine "$work/save_loop.exe" --talk "$("$runner" winepath -w "$closed")" 100 <"$work/first.in" >"$work/first.out" 2>"$work/first.err" &
first=$!
exec {first_in}>"$work/first.in" {first_out}<"$work/first.out"
read -r -t 60 said <&"$first_out" || fail "second-copy: the first copy said nothing: $(cat "$work/first.err")"
[[ ${said%$'\r'} == loaded ]] || fail "second-copy: the first copy did not load: $said"
second=$(as_player wine "$work/save_loop.exe" --talk "$("$runner" winepath -w "$closed")" 200 </dev/null 2>&1 | tr -d '\r') || true
[[ $second == "error:このフォルダーの彩判はすでに起動しています。"* ]] || fail "second-copy: not refused: $second"
echo save >&"$first_in"
read -r -t 60 said <&"$first_out" || fail "second-copy: the first copy did not answer the save"
exec {first_in}>&- {first_out}<&-
wait "$first" || true
chmod 755 "$closed"
[[ ${said%$'\r'} == saved && "$(cat "$closed/score.dat")" == "$(table_of 100)" ]] ||
  fail "second-copy: the first copy's save: $said"
[[ $(ls -A "$closed") == score.dat ]] || fail "second-copy: left beside score.dat: $(ls -A "$closed")"
echo "second-copy: refused in a folder that takes no new files"

as_player wine "$work/score_file_test.exe" --gtest_brief=1 </dev/null || fail "the score file's cases as a player"
