# Debian packages the project needs, sourced by ./run and ./test.
BUILD_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-multimedia-dev libsndfile1-dev libgl-dev libxkbcommon-dev libx11-dev libxcb1-dev libxdamage-dev
  fonts-wine fonts-liberation2 qt6-wayland
  espeak-ng  # the voice of kvarn --voice, run as a command
  aspell aspell-ru  # the word list that kvarn-lint --words sweeps
)
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick jwm
  pulseaudio pulseaudio-utils sox strace
  clang libclang-rt-14-dev valgrind
  weston
  desktop-file-utils appstream libglib2.0-bin dpkg-dev file lintian
  python3  # the picture test runs scripts/draw_picture.py
)
