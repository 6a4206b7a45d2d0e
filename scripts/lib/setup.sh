# shellcheck shell=bash
# Shared set-up of scripts/run and scripts/test: installs the Debian packages the build, the
# tests and the virtual display need, then configures and builds. Sourced, never run.

PELORANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Build tools and libraries (clang and its runtime for the fuzz targets), then what the tests
# drive the real window with: a virtual X server, a window manager, keyboard and clipboard
# tools, window properties and screenshots; last, the checkers of the package, its manual
# pages and its desktop metadata.
PELORANE_PACKAGES=(
  cmake g++ make pkg-config file dpkg-dev git clang-format clang-tidy clang libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtdeclarative5-dev libcoin-dev libsoqt520-dev zlib1g-dev libxcb1-dev
  libegl-dev libegl-mesa0
  libgtest-dev libgmock-dev
  xvfb xauth xdotool xclip openbox x11-utils imagemagick libgl1-mesa-dri
  fonts-dejavu-core xfonts-base qttranslations5-l10n
  python3 time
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
  for package in "${PELORANE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
      echo "$package"
    fi
  done
}

# Installs only what is missing, so a set-up machine starts at once and needs no network.
pelorane_install_packages() {
  local missing
  mapfile -t missing < <(pelorane_missing_packages)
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

pelorane_setup() {
  pelorane_install_packages
  pelorane_build build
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
