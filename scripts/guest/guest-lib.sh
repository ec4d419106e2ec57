# Sourced inside the guest by its two init programs (vs-guest-setup and
# vs-guest-run): the mounts every boot needs and the way a boot ends. The
# tools are busybox's: on the first boot no package is installed yet.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root USER=root LOGNAME=root

mount() { busybox mount "$@"; }

guest_mount_basics() {
  mount -t proc proc /proc
  mount -t sysfs sysfs /sys
  busybox mkdir -p /dev/pts /dev/shm
  mount -t devpts devpts /dev/pts
  mount -t tmpfs tmpfs /dev/shm
  mount -t tmpfs tmpfs /run
  mount -t tmpfs -o mode=1777 tmpfs /tmp
  busybox hostname vs-guest
  busybox ifconfig lo 127.0.0.1 up 2>/dev/null || true
}

# The results folder (read-write) and the checkout (read-only). cache=loose:
# with the default mode Wine read the large test programs short.
guest_mount_shares() {
  busybox mkdir -p /mnt/results /mnt/checkout
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 results /mnt/results
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose,ro checkout /mnt/checkout
}

# A tick on the third serial port every few seconds while the guest lives:
# the runner takes a silent port for a guest that stopped (a hung kernel).
guest_heartbeat() {
  ( while :; do echo tick >/dev/ttyS2; busybox sleep 5; done ) </dev/null >/dev/null 2>&1 &
  echo $! >/run/vs-heartbeat.pid
}

# Leaves the exit code where the runner reads it, then powers off.
guest_finish() {
  echo "$1" >/mnt/results/exit-code
  busybox sync
  busybox umount /mnt/results 2>/dev/null
  busybox poweroff -f
}
