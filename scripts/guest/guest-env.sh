# Sourced: the i686 guest's settings, in one place.

# Where built images are kept: outside the checkout, so that every clone on
# this machine (CI's fresh one too) reuses the image its recipe made.
export VS_GUEST_CACHE="${VS_GUEST_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/vs-guest}"

# The emulated machine (scripts/guest/probe-settings.sh measures choices).
export VS_GUEST_ACCEL="${VS_GUEST_ACCEL:-tcg,thread=multi}"
# Every kernel fault of the guest seen here came with -cpu max (SMAP off);
# none with a Core 2, which runs the probe as fast. Without its 64-bit
# features, which this emulator of a 32-bit machine leaves out anyway (and
# warns of at every boot).
export VS_GUEST_CPU="${VS_GUEST_CPU:-core2duo,-lm,-syscall}"
# One virtual CPU: under load it ran the whole i686 job a quarter faster
# than two (README, the probe). The guest's kernel faults with one too.
export VS_GUEST_CPUS="${VS_GUEST_CPUS:-1}"
export VS_GUEST_MEMORY="${VS_GUEST_MEMORY:-3G}"
# The root disk's interface: virtio or ide.
export VS_GUEST_DISK="${VS_GUEST_DISK:-virtio}"

# Time limit of one run, in seconds.
export VS_GUEST_TIMEOUT="${VS_GUEST_TIMEOUT:-3000}"
# Tries of one job when the guest itself fails (run.sh).
export VS_GUEST_TRIES="${VS_GUEST_TRIES:-2}"
# A job that prints nothing for this long is taken for a hung guest. Above
# the longest time limit of one i686 test (300 s times the time factor), so
# that a hung test program is ctest's to report, as the program's failure.
export VS_GUEST_STALL="${VS_GUEST_STALL:-1500}"
# A guest whose heartbeat (a tick every 5 s) is silent this long has stopped.
export VS_GUEST_HEARTBEAT="${VS_GUEST_HEARTBEAT:-120}"

# How much slower the guest runs the tests than this machine runs the x86_64
# build: the end-to-end tests' waits and ctest's limits are multiplied by it.
# Measured: the Windows and end-to-end layers took 2.1x the host's time.
export VS_GUEST_TIME_FACTOR="${VS_GUEST_TIME_FACTOR:-4}"
