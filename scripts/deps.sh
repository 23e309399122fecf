# Sourced by run.sh and test.sh: makes sure the Debian packages a step needs are
# installed. As root it installs what is missing; otherwise it prints the exact
# command to run and stops.

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || return 1
        apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" || return 1
    else
        echo "Missing packages. Install them with:" >&2
        echo "    sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# The Tcl/Tk to build against: 8.6, or 9.0 (Debian 13) or 9.1 (Debian testing)
# when DIRENC_TK_VERSION names it.
TK_VERSION=${DIRENC_TK_VERSION:-8.6}
case "$TK_VERSION" in
    8.6 | 9.0 | 9.1) ;;
    *) echo "DIRENC_TK_VERSION is '$TK_VERSION': it must be 8.6, 9.0 or 9.1" >&2; exit 2 ;;
esac

# One package a line, so a change adds or removes a line.
BUILD_PACKAGES=(
    cmake
    g++
    make
    "tcl$TK_VERSION-dev"
    "tk$TK_VERSION-dev"
    librsvg2-bin
    pkg-config
    libsystemd-dev
    libatk1.0-dev
    libatk-bridge2.0-dev
    libglib2.0-dev
    libxrandr-dev
)
# What the program needs at run time beyond the libraries it links: its font.
RUN_PACKAGES=(
    fonts-liberation2
)
TEST_PACKAGES=(
    libgtest-dev
    libbenchmark-dev
    xvfb
    xdotool
    x11-utils
    xauth
    imagemagick
    fonts-liberation2
    desktop-file-utils
    dpkg-dev
    file
    libxml2-utils
    x11-xserver-utils
    locales
    openbox
    xclip
    wmctrl
    clang
    lintian
    appstream
    man-db
    groff-base
    # The accessibility tests: a private session bus, the accessibility bus
    # and registry, gdbus for the status, libatspi to read the tree; strace
    # for the idle benchmark's wake-ups.
    dbus-daemon
    at-spi2-core
    libglib2.0-bin
    libatspi2.0-dev
    strace
    # Orca itself, for the tests that check what it says (its speech is only
    # logged: no speech server is started).
    orca
)
