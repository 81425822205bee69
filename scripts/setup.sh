# Shared set-up of scripts/run, scripts/test and scripts/bench (sourced, not run).
# Installs the Debian packages the build needs when they are missing, then
# configures and builds the project into the given build folder.

NODIRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

NODIRA_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6uitools6 libqt6opengl6-dev qt6-translations-l10n
  zlib1g-dev libzip-dev libxlsxwriter-dev
  xdg-utils zip unzip python3 fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang-format
  libcups2-dev cups printer-driver-cups-pdf poppler-utils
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

# The layout of every source: clang-format 14 (Debian 12's) with the repository's .clang-format.
# Lists each file that differs and fails when one does.
NODIRA_CLANG_FORMAT_VERSION=14
nodira_check_format() {
  local version
  version=$(clang-format --version 2>/dev/null | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
  if [ "$version" != "$NODIRA_CLANG_FORMAT_VERSION" ]; then
    echo "clang-format $NODIRA_CLANG_FORMAT_VERSION is needed to check the layout (found: ${version:-none})." >&2
    return 1
  fi
  local files=() file differ=0
  if git -C "$NODIRA_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git -C "$NODIRA_ROOT" ls-files -- '*.cpp' '*.h')
  else
    mapfile -t files < <(cd "$NODIRA_ROOT" && find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
  fi
  for file in "${files[@]}"; do
    [ -f "$NODIRA_ROOT/$file" ] || continue
    if ! clang-format --style=file "$NODIRA_ROOT/$file" | cmp -s - "$NODIRA_ROOT/$file"; then
      echo "Not laid out as .clang-format says: $file (run: clang-format -i $file)" >&2
      differ=1
    fi
  done
  return $differ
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
