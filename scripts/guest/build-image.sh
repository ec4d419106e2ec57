#!/usr/bin/env bash
# Makes the i686 guest's image (kernel, initramfs, root disk) from Debian's
# packages, once per recipe: the image is kept in $VS_GUEST_CACHE under the
# hash of its recipe (this folder's guest-side files and the release), so a
# second clone on this machine reuses it and a changed recipe makes a new one.
# Prints the image's folder; progress goes to standard error.
#
# This machine runs no 32-bit code, so nothing of the guest runs here: the
# packages are only unpacked (mmdebstrap's extract variant, then dpkg without
# their scripts), and the guest configures them itself on its first boot.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/guest-env.sh"

recipe_files=(build-image.sh packages initramfs-init guest-lib.sh vs-guest-setup vs-guest-run)
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
hash="$(cd "$here" && { echo "$release"; cat "${recipe_files[@]}"; } | sha256sum | cut -c1-16)"
image="$VS_GUEST_CACHE/$hash"

if [ -f "$image/ready" ]; then
  echo "guest image: kept from an earlier run: $image" >&2
  echo "$image"
  exit 0
fi

mkdir -p "$VS_GUEST_CACHE"
exec 9>"$VS_GUEST_CACHE/.lock"
flock 9
if [ -f "$image/ready" ]; then
  echo "$image"
  exit 0
fi

say() { echo "guest image: $*" >&2; }
started=$SECONDS
work="$VS_GUEST_CACHE/new-$hash"
rm -rf "$work"
mkdir -p "$work"

# The host's own Debian sources, so the guest's packages come from where the
# host's do, at the same versions.
sources=()
for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
  if [ -s "$f" ]; then
    sources+=("$f")
    break
  fi
done

say "unpacking the packages ($release, i386)"
# No documentation, manuals or other languages' messages: less to unpack
# twice (here and when the guest installs).
mmdebstrap --variant=extract --arch=i386 --skip=cleanup/apt \
  --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
  --dpkgopt='path-exclude=/usr/share/info/*' --dpkgopt='path-exclude=/usr/share/locale/*' \
  --dpkgopt='path-include=/usr/share/locale/locale.alias' \
  --aptopt='APT::Install-Recommends "false"' \
  --include='?essential' --include="$(paste -sd, "$here/packages")" \
  "$release" "$work/root" "${sources[@]}" >&2 2>"$work/mmdebstrap.log" || {
  tail -n 20 "$work/mmdebstrap.log" >&2
  exit 1
}

# The packages are unpacked here as well, into the guest's dpkg database,
# where that runs none of their code: dpkg unpacks natively in seconds what
# the guest takes minutes over. A package with a script to run before it is
# unpacked (a preinst) is left whole to the guest, which installs it and then
# configures everything. Triggers are only recorded here.
lists="$work/root/usr/local/lib/vs-guest"
mkdir -p "$lists"
touch "$lists/essential" "$lists/essential-unpacked" "$lists/rest"
here_debs=()
# The kernel's package only gives the kernel and the few modules taken
# below: the guest would spend minutes unpacking its 185 MB of modules again.
# (grep reads the whole list: tar must not meet a closed pipe.)
for deb in "$work/root/var/cache/apt/archives"/*.deb; do
  if [[ "${deb##*/}" == linux-image-* ]]; then
    continue
  elif ! dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -x './preinst' >/dev/null; then
    here_debs+=("$deb")
  elif [ "$(dpkg-deb -f "$deb" Essential)" = yes ]; then
    echo "${deb##*/}" >>"$lists/essential"
  else
    echo "${deb##*/}" >>"$lists/rest"
  fi
done
admin="$work/root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates"
touch "$admin/status" "$admin/available"
say "unpacking ${#here_debs[@]} packages into the guest's dpkg database ($(wc -l <"$lists/essential") essential and $(wc -l <"$lists/rest") other packages with a preinst are left to the guest)"
# The host's dpkg reads its own settings, not the guest's: the paths left out
# above are given again.
dpkg --root="$work/root" --force-depends --force-architecture --no-triggers \
  --path-exclude='/usr/share/doc/*' --path-exclude='/usr/share/man/*' \
  --path-exclude='/usr/share/info/*' --path-exclude='/usr/share/locale/*' \
  --path-include='/usr/share/locale/locale.alias' \
  --unpack "${here_debs[@]}" >"$work/unpack.log" 2>&1 || true
# Whatever did not unpack here is the guest's to install.
for deb in "${here_debs[@]}"; do
  name="$(dpkg-deb -f "$deb" Package):$(dpkg-deb -f "$deb" Architecture)"
  if [ "$(dpkg-query --admindir="$admin" -W -f='${Status}' "$name" 2>/dev/null)" = "install ok unpacked" ]; then
    # The essential ones are configured first, as a base system is made.
    [ "$(dpkg-deb -f "$deb" Essential)" != yes ] || dpkg-deb -f "$deb" Package >>"$lists/essential-unpacked"
    rm -f "$deb"
  else
    say "left to the guest: ${deb##*/}"
    echo "${deb##*/}" >>"$lists/rest"
  fi
done

# The guest boots with its own initramfs: the kernel's packages need not make
# one (a minute of emulated work). Kept over the package's own copy.
mkdir -p "$work/root/etc/initramfs-tools"
echo update_initramfs=no >"$work/root/etc/initramfs-tools/update-initramfs.conf"

install -D -m 644 "$here/guest-lib.sh" "$work/root/usr/local/lib/vs-guest/guest-lib.sh"
install -D -m 755 "$here/vs-guest-setup" "$work/root/usr/local/sbin/vs-guest-setup"
install -D -m 755 "$here/vs-guest-run" "$work/root/usr/local/sbin/vs-guest-run"

kernel="$(ls "$work/root/boot"/vmlinuz-* | head -n 1)"
cp "$kernel" "$work/vmlinuz"
moddir="$work/root/lib/modules/${kernel##*/vmlinuz-}"

say "making the initramfs"
# The drivers of the root disk (virtio-blk or IDE), the shared folders and
# the overlay, each after the modules it needs (ext4 takes crc32c through the
# crypto layer).
stage="$work/initramfs"
mkdir -p "$stage/bin" "$stage/dev" "$stage/proc" "$stage/sys" "$stage/modules"
cp "$work/root/bin/busybox" "$stage/bin/busybox"
install -m 755 "$here/initramfs-init" "$stage/init"
mknod "$stage/dev/console" c 5 1
declare -A placed=()
place() {
  local name="$1" file dep
  [ -z "${placed[$name]:-}" ] || return 0
  placed[$name]=1
  file="$(find "$moddir/kernel" -name "$name.ko" -print -quit)"
  [ -n "$file" ] || { say "no module $name"; exit 1; }
  for dep in $(modinfo -F depends "$file" | tr , ' '); do
    place "$dep"
  done
  cp "$file" "$stage/modules/"
  echo "$name.ko" >>"$stage/modules/order"
}
for m in crc32c_generic virtio_pci virtio_blk ata_piix sd_mod ext4 9pnet_virtio 9p overlay; do
  place "$m"
done
(cd "$stage" && find . | cpio -o -H newc --quiet) | gzip -9 >"$work/initrd.img"
rm -rf "$stage" "$work/root/lib/modules" "$work/root/boot" "$work/root/var/cache/apt/archives"/linux-image-*.deb

say "making the root disk"
# A sparse file: only what is written takes space. Even with -q, mke2fs says
# on standard output that it creates the file, and standard output is the
# image's path alone (run.sh reads it).
mke2fs -q -t ext4 -L vs-guest -d "$work/root" "$work/root.img" 10G >&2
rm -rf "$work/root"

# The first boot writes into the disk; a copy of it as made here lets a
# first boot whose guest failed by itself start again from the same disk.
cp --sparse=always "$work/root.img" "$work/root.img.made"
for try in $(seq 1 "$VS_GUEST_TRIES"); do
  say "first boot, try $try of $VS_GUEST_TRIES: installing the packages inside the guest (about 10 minutes)"
  code=0
  "$here/run.sh" --setup-image "$work" --results "$work/setup" --timeout 2400 >&2 || code=$?
  [ "$code" -ne 0 ] || break
  say "the first boot failed (exit code $code); its console: $work/setup/serial.log"
  # Only the guest's own failures are worth another try.
  [ "$code" -eq 125 ] && [ "$try" -lt "$VS_GUEST_TRIES" ] || exit 1
  cp "$work/setup/serial.log" "$work/setup-try$try-serial.log" 2>/dev/null || true
  cp --sparse=always "$work/root.img.made" "$work/root.img"
done
rm -f "$work/root.img.made"

touch "$work/ready"
rm -rf "$image"
mv "$work" "$image"
# Images of older recipes only take space.
for old in "$VS_GUEST_CACHE"/*/; do
  [ "${old%/}" = "$image" ] || rm -rf "$old"
done
say "ready in $((SECONDS - started)) s: $image"
echo "$image"
