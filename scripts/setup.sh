# Shared set-up of scripts/run, scripts/test and scripts/bench (sourced, not run).
# Installs the Debian packages the build needs when they are missing, then
# configures and builds the project into the given build folder.

NODIRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

NODIRA_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6uitools6 libqt6opengl6-dev qt6-translations-l10n
  zlib1g-dev libminizip-dev libxlsxwriter-dev libxtst-dev libx11-dev
  xdg-utils fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang libclang-rt-14-dev
)

nodira_install_packages() {
  local missing=()
  local pkg
  for pkg in "${NODIRA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Instalando paquetes: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Faltan paquetes (${missing[*]}) y no hay permisos para instalarlos." >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# nodira_build BUILD_DIR [cmake options...] -- [targets...]
nodira_build() {
  local dir=$1; shift
  local opts=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  targets=("$@")
  cmake -S "$NODIRA_ROOT" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" --target "${targets[@]}"
  else
    cmake --build "$dir"
  fi
}
