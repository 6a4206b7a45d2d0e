# shellcheck shell=bash
# Shared set-up of the scripts: installs the Debian packages they need, then configures and
# builds. Sourced, never run.

PELORANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# What building the programs and the component and showing the viewer need: the build tools
# (dpkg-dev for Debian's hardening flags), the libraries (OpenAL's headers for the sound, which
# the component loads at run time for a world that has sound), Mesa's drivers, a font and Qt's
# own French words, and, for a machine without a display, a virtual X server with its fonts, a
# window manager and what scripts/run finds, closes and photographs the window with.
PELORANE_RUN_PACKAGES=(
  cmake g++ make pkg-config dpkg-dev
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtdeclarative5-dev libcoin-dev libsoqt520-dev
  zlib1g-dev libxcb1-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopenal-dev libopenal1
  fonts-dejavu-core qttranslations5-l10n
  xvfb xauth xfonts-base openbox xdotool x11-utils imagemagick
)

# What the tests and the checks add: the formatter and clang-tidy, clang and its runtime for
# the fuzz targets, GoogleTest, git for the list of sources, the clipboard tool and Python of
# the whole-program tests, the timer of scripts/bench, and the checkers of the package, its
# manual pages and its desktop metadata.
PELORANE_TEST_PACKAGES=(
  clang-format clang-tidy clang libclang-rt-14-dev
  libgtest-dev libgmock-dev git file
  xclip python3 time
  lintian appstream desktop-file-utils shared-mime-info man-db groff-base
)

# Runs a command as root: directly when we are root (CI), through sudo otherwise.
pelorane_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "pelorane: root rights are needed to run: $*" >&2
    return 1
  fi
}

pelorane_missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
      echo "$package"
    fi
  done
}

# pelorane_install_packages PACKAGE...: installs those that are missing, so a set-up machine
# starts at once and needs no network.
pelorane_install_packages() {
  local missing
  mapfile -t missing < <(pelorane_missing_packages "$@")
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  echo "pelorane: installing ${missing[*]}"
  pelorane_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  pelorane_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q "${missing[@]}" </dev/null
}

# pelorane_build DIR [CMAKE-OPTION...]: configures and builds the tree into $PELORANE_ROOT/DIR.
pelorane_build() {
  local dir="$PELORANE_ROOT/$1"
  shift
  cmake -S "$PELORANE_ROOT" -B "$dir" "$@" && cmake --build "$dir" -j"$(nproc)"
}

# Everything scripts/test and the fuzz targets need.
pelorane_install_all_packages() {
  pelorane_install_packages "${PELORANE_RUN_PACKAGES[@]}" "${PELORANE_TEST_PACKAGES[@]}"
}

# What scripts/run needs: its packages, and the programs and the component built into build/.
# A new build folder is configured without the tests, which need GoogleTest; one that has
# them keeps them, unbuilt here.
pelorane_setup() {
  local options=()
  pelorane_install_packages "${PELORANE_RUN_PACKAGES[@]}"
  if [ ! -f "$PELORANE_ROOT/build/CMakeCache.txt" ]; then
    options=(-DPELORANE_BUILD_TESTS=OFF)
  fi
  cmake -S "$PELORANE_ROOT" -B "$PELORANE_ROOT/build" "${options[@]}" &&
    cmake --build "$PELORANE_ROOT/build" -j"$(nproc)" --target pelorane pelorane_coin \
      pelorane-thumbnailer
}

# pelorane_start_display DIR: starts an Xvfb of its own (it picks a free display number) and
# exports DISPLAY; DIR receives its process id. Stop it with pelorane_stop_display DIR.
pelorane_start_display() {
  local dir="$1" waited=0
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  until [ -s "$dir/display" ]; do
    if ! kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || [ "$waited" -ge 300 ]; then
      echo "pelorane: Xvfb did not start:" >&2
      cat "$dir/xvfb.log" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  export DISPLAY
}

pelorane_stop_display() {
  local dir="$1"
  if [ -s "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    wait "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  fi
}
