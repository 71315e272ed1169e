# Shared by the runs of the real program under an X server (historyrun.sh, trendrun.sh): a
# scratch folder that is the program's home, so nothing lands in the user's folders, the
# processes started ended on exit, and the step messages, failure picture and kept pictures.
# Sourced after setting: xdrive (the X client), pictures (a folder or empty), prefix (the
# pictures' name prefix) and name (the scratch folder's).
here=$(cd "$(dirname "$0")" && pwd)
ppmtool() { /usr/bin/python3 "$here/ppmtool.py" "$@"; }

scratch=$(mktemp -d "/tmp/$name-XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config
export XDG_CACHE_HOME=$scratch/home/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
history=$XDG_DATA_HOME/Pomerand/history

started=$(date +%s)
say() { echo "[$(($(date +%s) - started)) s] $*"; }
fail() {
    say "FAILED: $*"
    "$xdrive" titles
    "$xdrive" root "$scratch/failure.ppm" && [ -n "$pictures" ] &&
        ppmtool png "$scratch/failure.ppm" "$pictures/$prefix-failure.png"
    exit 1
}
# Keeps a picture for people to look at.
keep() {
    [ -n "$pictures" ] && ppmtool png "$1" "$pictures/$2.png"
    return 0
}
[ -z "$pictures" ] || mkdir -p "$pictures" || exit 2
