#!/bin/sh
# The line scripts/packages.sh prints for an ordinary user runs whole as
# root when it is pasted behind sudo: every command of it, not only the
# first. Stand-ins on PATH play the machine: an ordinary user, no package
# installed, i386 not yet added, and sudo, dpkg and apt-get that log each
# call and whether it ran behind sudo.
#
#   root_line_test.sh SOURCE_DIR SCRATCH_DIR
set -eu
source=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
printf '#!/bin/sh\necho 1000\n' >"$scratch/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
cat >"$scratch/bin/dpkg" <<EOF
#!/bin/sh
case \$1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) ;;
  *) echo "dpkg \$* \${AS_ROOT:-user}" >>"$scratch/log" ;;
esac
EOF
cat >"$scratch/bin/apt-get" <<EOF
#!/bin/sh
echo "apt-get \$1 \${AS_ROOT:-user}" >>"$scratch/log"
EOF
printf '#!/bin/sh\nAS_ROOT=root exec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch"/bin/*
PATH=$scratch/bin:$PATH

status=0
(. "$source/scripts/packages.sh" && need_packages cmake wine32:i386) 2>"$scratch/printed" ||
  status=$?
[ "$status" -eq 1 ] || { echo "need_packages ended with $status, not 1"; exit 1; }
line=$(sed -n '/^Install them as root, or behind sudo, with:$/ { n; s/^  //p; }' "$scratch/printed")
[ -n "$line" ] || { echo "no line to paste in:"; cat "$scratch/printed"; exit 1; }
if [ -e "$scratch/log" ]; then
  echo "something ran before the line was pasted:"
  cat "$scratch/log"
  exit 1
fi
eval "sudo $line"
printf '%s\n' "dpkg --add-architecture i386 root" "apt-get update root" "apt-get install root" \
  >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/log"
