# Shared by play.sh and test.sh: installs missing Debian packages and builds.
# Sourced, not run.

saihan_packages=(cmake make g++ qt6-base-dev qt6-wayland libgtest-dev libgmock-dev fonts-ipafont-gothic)
saihan_test_packages=(xvfb xdotool x11-utils imagemagick clang libclang-rt-14-dev)

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

build_preset() {
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" "$@"
}
