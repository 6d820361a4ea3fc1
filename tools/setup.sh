# Installs the Debian packages that building, testing and playing need, when
# any is missing (as root with apt-get; otherwise it prints the line to run).
kalv_packages=(g++ clang cmake ninja-build pkg-config libsdl2-dev libpng-dev
               libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev nettle-dev ffmpeg
               xvfb)

kalv_setup() {
    local missing=()
    for p in "${kalv_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Missing packages; run as root:"
        echo "  apt-get install -y ${missing[*]}"
        return 1
    fi
}
