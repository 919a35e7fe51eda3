#!/usr/bin/env bash
# The application services end to end, with the real executable and fresh XDG folders:
#  - a setting changed in one run is still set in the next;
#  - the log and the profile land under $XDG_DATA_HOME/kavi7, the settings under $XDG_CONFIG_HOME/kavi7;
#  - a damaged profile is kept aside and the game still starts;
#  - the system language picks the locale on a first start (German, and an unknown one).
# Usage: app_services_test.sh GAME WORK_FOLDER
set -uo pipefail
game="$1"
work="$2"
fail() { echo "FAIL: $*"; exit 1; }

run() { # run HOME_NAME LANG FLAGS...
    local home="$work/$1" lang="$2"
    shift 2
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" LANG="$lang" LC_ALL= LC_MESSAGES= \
        "$game" --headless --frames 3 "$@" >"$home.out" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || { cat "$home.out"; fail "exit code $code"; }
}

rm -rf "$work"
mkdir -p "$work"

# A setting survives a restart.
run restart C.UTF-8 --set frameRate=144
grep -q "Target frame rate 144" "$work/restart.out" || fail "the changed frame rate was not applied"
run restart C.UTF-8
grep -q "Target frame rate 144" "$work/restart.out" || { cat "$work/restart.out"; fail "the frame rate was lost at restart"; }
echo "setting kept across a restart"

# Where the files land.
[ -s "$work/restart/data/kavi7/kavi7.log" ] || fail "no log under XDG_DATA_HOME/kavi7"
grep -q "Saved the profile" "$work/restart/data/kavi7/kavi7.log" || fail "the log does not say the profile was saved"
[ -s "$work/restart/data/kavi7/profile/profile.dat" ] || fail "no profile under XDG_DATA_HOME/kavi7/profile"
[ -s "$work/restart/config/kavi7/prefs.dat" ] || fail "no settings under XDG_CONFIG_HOME/kavi7"
echo "log, profile and settings under the XDG folders"

# A damaged profile is kept aside and the game starts with a fresh one.
printf 'this is not a profile\x00\xff' >"$work/restart/data/kavi7/profile/profile.dat"
run restart C.UTF-8
aside=$(ls "$work/restart/data/kavi7/profile/" | grep '^profile.dat.damaged-' | head -1)
[ -n "$aside" ] || { ls -la "$work/restart/data/kavi7/profile/"; fail "the damaged profile was not kept aside"; }
grep -q "this is not a profile" "$work/restart/data/kavi7/profile/$aside" || fail "the kept file lost its bytes"
grep -q "kept as" "$work/restart.out" || fail "no warning about the damaged profile"
[ -s "$work/restart/data/kavi7/profile/profile.dat" ] || fail "no fresh profile written"
grep -q "Target frame rate 144" "$work/restart.out" || fail "settings were lost with the profile"
echo "damaged profile kept aside as $aside, the game started"

# The system language on a first start.
run german de_DE.UTF-8
grep -q "Locale selected: de" "$work/german.out" || { cat "$work/german.out"; fail "German system did not select de"; }
run unknown xx_YY.UTF-8
grep -q "Locale selected: en" "$work/unknown.out" || { cat "$work/unknown.out"; fail "an unknown language did not fall back to en"; }
# Later starts follow the stored choice, not the system language.
run german en_GB.UTF-8
grep -q "Locale selected: de" "$work/german.out" || fail "the stored locale did not win over the system language"
echo "system language picks the locale"
