# Sourced: the i686 guest's settings, in one place.

# Where built images are kept: outside the checkout, so that every clone on
# this machine (CI's fresh one too) reuses the image its recipe made.
export VS_GUEST_CACHE="${VS_GUEST_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/vs-guest}"

export VS_GUEST_CPUS="${VS_GUEST_CPUS:-2}"
export VS_GUEST_MEMORY="${VS_GUEST_MEMORY:-3G}"
# Time limit of one run, in seconds.
export VS_GUEST_TIMEOUT="${VS_GUEST_TIMEOUT:-3000}"

# How much slower the guest runs the tests than this machine runs the x86_64
# build: the end-to-end tests' waits and ctest's limits are multiplied by it.
# Measured: the Windows and end-to-end layers took 2.1x the host's time.
export VS_GUEST_TIME_FACTOR="${VS_GUEST_TIME_FACTOR:-4}"
