# Stand-ins for Debian's package tools, sourced by the tests of the scripts that install, after
# test_setup.sh. In $work/bin: dpkg-query, for which a package is installed unless it is named in
# FAKE_MISSING; apt-get, which writes each call into $work/log/apt-get, fails with apt's message
# of a held lock as many times as $work/log/locked says, and simulates an install as two packages
# for each asked for; apt-cache, which gives each package 600 MB; clang++ 17. In
# $work/sudo-password, a sudo for a user who must give a password; in $work/sudo-allowed, one for
# a user allowed without. $work/system, for the path after them, holds the system's commands but
# sudo, Node.js, npm and the browser. The scripts run as `nobody` when the test runs as root:
# as_user.
chmod 755 "$work"
log=$work/log/apt-get
mkdir -p "$work/bin" "$work/sudo-password" "$work/sudo-allowed" "$work/log"
chmod 777 "$work/log"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
case " $FAKE_MISSING " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
STUB
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} apt-get \$*" >>"$log"
locked=\$(cat "$work/log/locked" 2>/dev/null || echo 0)
if [ "\$locked" -gt 0 ]; then
  echo \$((locked - 1)) >"$work/log/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
[ "\$2" = -s ] || exit 0
for package; do
  case "\$package" in
    -* | install) ;;
    *) printf 'Inst %s (1.0 Debian:12 [amd64])\nInst lib%s (1.0 Debian:12 [amd64])\n' \
         "\$package" "\$package" ;;
  esac
done
STUB
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/sh
for package; do
  case "$package" in
    -* | show) ;;
    *) printf 'Package: %s\nInstalled-Size: 614400\n\n' "$package" ;;
  esac
done
STUB
cat >"$work/bin/clang++" <<'STUB'
#!/bin/sh
[ "$1" = -dumpversion ] && echo 17.0.1
STUB
# Without a terminal, sudo cannot ask for the password.
cat >"$work/sudo-password/sudo" <<'STUB'
#!/bin/sh
if [ "$1" = -n ]; then echo "sudo: a password is required" >&2; else
  echo "sudo: a terminal is required to read the password" >&2; fi
exit 1
STUB
# Like sudo, it drops the environment.
cat >"$work/sudo-allowed/sudo" <<'STUB'
#!/bin/sh
[ "$1" = -n ] || { echo "sudo: a terminal is required to read the password" >&2; exit 1; }
shift
exec env -i PATH="$PATH" "$@"
STUB
chmod 755 "$work"/bin/* "$work"/sudo-*/sudo
mkdir "$work/system"
find /usr/sbin /usr/bin -maxdepth 1 ! -type d -exec ln -sf -t "$work/system" {} +
rm -f "$work"/system/{sudo,node,nodejs,npm,npx,chromium}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
