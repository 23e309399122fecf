# Sourced by build-windows.sh and the Windows tests: the Debian packages the
# Windows build needs, and the static Tcl/Tk and GoogleTest it builds once into
# a cache (DIRENC_WINDOWS_CACHE, default /var/cache/direnc-windows).

WINDOWS_PACKAGES=(
    cmake
    make
    mingw-w64
    g++-mingw-w64-x86-64-posix
    gcc-mingw-w64-x86-64-posix
    wine
    wine64
    nsis
    dpkg-dev
    librsvg2-bin
    zip
    googletest
    osslsigncode
)
# What the tests under Wine need beyond the build.
WINDOWS_TEST_PACKAGES=(
    xvfb
    xauth
    xdotool
    xclip
    x11-utils
    fonts-liberation2
)

TCLTK_VERSION=8.6.13
WINDOWS_HOST=x86_64-w64-mingw32
WINDOWS_CACHE=${DIRENC_WINDOWS_CACHE:-/var/cache/direnc-windows}
TCLTK_PREFIX="$WINDOWS_CACHE/tcltk-$TCLTK_VERSION"
GTEST_PREFIX="$WINDOWS_CACHE/googletest"

# The -posix compilers: the default MinGW ones have no std::thread/std::mutex,
# which GoogleTest's headers need.
export CC_WINDOWS="$WINDOWS_HOST-gcc-posix"
export CXX_WINDOWS="$WINDOWS_HOST-g++-posix"

# A deb-src list made from the machine's own apt sources (same mirrors and
# suites), kept apart from the system's configuration.
_source_list_dir() {
    local dir="$WINDOWS_CACHE/apt"
    mkdir -p "$dir/lists/partial" "$dir/sources.list.d"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$dir/sources.list.d/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -nE 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list > "$dir/sources.list"
    else
        : > "$dir/sources.list"
    fi
    echo "$dir"
}

_apt_src() {
    local dir=$1; shift
    apt-get -o Dir::Etc::SourceList="$dir/sources.list" \
            -o Dir::Etc::SourceParts="$dir/sources.list.d" \
            -o Dir::State::Lists="$dir/lists" \
            -o DPkg::Lock::Timeout=900 "$@"
}

# Tcl and Tk from Debian's source packages, built as static libraries.
ensure_tcltk() {
    if [ -f "$TCLTK_PREFIX/.complete" ]; then
        return 0
    fi
    echo "== Tcl/Tk $TCLTK_VERSION for Windows (static, into $TCLTK_PREFIX)"
    local dir src
    dir=$(_source_list_dir)
    src="$WINDOWS_CACHE/src"
    rm -rf "$src" "$TCLTK_PREFIX"
    mkdir -p "$src"
    # apt downloads as its own user where it can write.
    if id _apt >/dev/null 2>&1; then chown _apt "$src"; fi
    _apt_src "$dir" update -qq
    (cd "$src" && _apt_src "$dir" source -qq --download-only tcl8.6 tk8.6 \
        && dpkg-source -x --no-check tcl8.6_*.dsc tcl && dpkg-source -x --no-check tk8.6_*.dsc tk) >/dev/null || return 1
    grep -q "TCL_PATCH_LEVEL[[:space:]]*\"$TCLTK_VERSION\"" "$src/tcl/generic/tcl.h" || {
        echo "the Tcl source is not $TCLTK_VERSION" >&2; return 1; }
    local jobs
    jobs=$(nproc)
    local common=(--host="$WINDOWS_HOST" --enable-64bit --enable-threads --disable-shared
                  --prefix="$TCLTK_PREFIX")
    (cd "$src/tcl/win" && CC=$CC_WINDOWS ./configure "${common[@]}" >/dev/null \
        && make -j"$jobs" >/dev/null && make install >/dev/null) || return 1
    (cd "$src/tk/win" && CC=$CC_WINDOWS ./configure "${common[@]}" --with-tcl="$src/tcl/win" >/dev/null \
        && make -j"$jobs" >/dev/null && make install >/dev/null) || return 1
    # Tk's resources (cursors, bitmaps) are linked into the program from its rc folder.
    mkdir -p "$TCLTK_PREFIX/rc"
    cp -r "$src/tk/win/rc/." "$TCLTK_PREFIX/rc/"
    rm -rf "$TCLTK_PREFIX/lib/tk8.6/demos"
    touch "$TCLTK_PREFIX/.complete"
    rm -rf "$src"
}

# GoogleTest, for the unit tests cross-built for Windows.
ensure_gtest() {
    if [ -f "$GTEST_PREFIX/.complete" ]; then
        return 0
    fi
    echo "== GoogleTest for Windows (into $GTEST_PREFIX)"
    local build="$WINDOWS_CACHE/googletest-build"
    rm -rf "$build" "$GTEST_PREFIX"
    cmake -S /usr/src/googletest -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$GTEST_PREFIX" \
        -Dgtest_disable_pthreads=OFF >/dev/null || return 1
    cmake --build "$build" -j "$(nproc)" >/dev/null || return 1
    cmake --install "$build" >/dev/null || return 1
    touch "$GTEST_PREFIX/.complete"
    rm -rf "$build"
}
