# Shared by scripts/run and scripts/test: install what the project needs,
# then build the native programs and the WebAssembly module.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TB_BUILD_DIR:-$ROOT/build}"
BUILD_WASM="${TB_BUILD_WASM_DIR:-$ROOT/build-wasm}"
JOBS="${TB_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
# Checkouts in other folders (a clean clone, a second work tree) hit the same cache;
# only the compile folder recorded in the debug information may then be another's.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

# Debian packages, one list for the whole project (build, tests, window, browser).
TB_APT_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libssl-dev zlib1g-dev libsqlite3-dev libbrotli-dev
  nlohmann-json3-dev libfmt-dev libcpp-httplib-dev
  emscripten
  libwebkit2gtk-4.1-dev libgtk-3-dev xvfb xauth fonts-nanum imagemagick xdotool python3-gi gir1.2-gtk-3.0
  chromium
  python3 python3-openpyxl python3-pil unzip libreoffice-calc-nogui poppler-utils
  clang libclang-rt-14-dev locales
  libpq-dev postgresql python3-cryptography
)

tb_log() { printf '\033[1m[tallybird]\033[0m %s\n' "$*" >&2; }

tb_install_packages() {
  local missing=()
  for p in "${TB_APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  # Node.js may come from elsewhere than Debian; only bring Debian's when none is there.
  command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
  if ((${#missing[@]})); then
    tb_log "Debian 패키지 설치: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
  fi
  local web="$ROOT/web"
  if [ -f "$web/package.json" ]; then
    if [ ! -d "$web/node_modules" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
      tb_log "npm 패키지 설치 (web/)"
      (cd "$web" && npm ci --no-audit --no-fund >&2 && touch node_modules)
    fi
  fi
}

tb_build_native() {
  tb_log "네이티브 빌드 ($BUILD)"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >&2
  cmake --build "$BUILD" -j "${TB_JOBS:-$JOBS}" >&2
}

tb_build_wasm() {
  tb_log "WebAssembly 빌드 ($BUILD_WASM)"
  export NODE_PATH=/usr/share/nodejs
  export EM_COMPILER_WRAPPER=ccache
  emcmake cmake -S "$ROOT" -B "$BUILD_WASM" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
  cmake --build "$BUILD_WASM" -j "${TB_JOBS:-$JOBS}" >&2
}

tb_build_web() {
  if [ -f "$ROOT/web/package.json" ]; then
    tb_log "화면 빌드 (web/)"
    (cd "$ROOT/web" && npm run build >&2)
  fi
}

tb_build_all() {
  tb_build_wasm
  tb_build_web
  tb_build_native
}
