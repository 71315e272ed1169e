# Installs the Debian packages named as arguments when any of them is missing.
# Sourced by run.sh and test.sh.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]})." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building and running Pomerand needs; libxcb1-dev lets it ask the window manager for its
# frame, libfontconfig-dev lets it read the font configuration ahead of Qt at start-up,
# qt6-translations-l10n holds the Japanese words of Qt's own dialogs and buttons.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev libxcb1-dev libfontconfig-dev qt6-translations-l10n
    fonts-ipafont-gothic)
# What the tests need besides: an X server, a window manager and fake input for the start-up
# tests, clang's libFuzzer for the result-file reader, and Debian's JSON Schema checker for
# the OVFX exports.
TEST_PACKAGES=(xvfb xauth libx11-dev libxtst-dev openbox clang libclang-rt-14-dev python3-jsonschema)
# What building the Debian package needs besides (scripts/package.sh): dpkg-shlibdeps and the
# file type check that CPack runs before it.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the checks of the desktop files and of the package need besides.
PACKAGE_TEST_PACKAGES=(desktop-file-utils appstream lintian xdotool)
