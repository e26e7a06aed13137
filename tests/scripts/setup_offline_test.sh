#!/usr/bin/env bash
# scripts/setup on a machine that has every package: it must not reach the network. apt-get
# and sudo are replaced by stubs that record being called; every name on the list must be a
# real package that dpkg reports installed (a virtual name never is).
set -euo pipefail
setup=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/called"\nexit 1\n' "$tool" "$stubs" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done
# This check only means something where everything is installed, as on the build machines.
missing=$(bash -c "source <(sed -n '/^packages=(/,/^)/p' '$setup'); for p in \"\${packages[@]}\"; do
  dpkg-query -W -f='\${Status}' \"\$p\" 2>/dev/null | grep -q 'install ok installed' || echo \"\$p\"; done")
if [ -n "$missing" ]; then
  echo "not installed (or not a real package name): $missing"
  exit 1
fi
PATH="$stubs:$PATH" bash "$setup"
if [ -e "$stubs/called" ]; then
  echo "scripts/setup reached for the network:"
  cat "$stubs/called"
  exit 1
fi
echo "scripts/setup left the network alone"
