#!/usr/bin/env bash
# The script that puts a staged install in place and takes it out again, with a stage of many
# files, each in folders of its own: the uninstall removes every folder the install made, however
# long the list of folders it looks them up in, and no other.
#   staged_folders_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/test_setup.sh"
stage=$work/stage
root=$work/root
record=$work/made-folders
mkdir -p "$stage" "$root/usr/share/theirs"
for i in $(seq 400); do
  mkdir -p "$stage/usr/share/reaction-test-fixture/a-folder-with-a-long-name-$i/and-another"
  echo "$i" >"$stage/usr/share/reaction-test-fixture/a-folder-with-a-long-name-$i/and-another/f"
done
before=$(cd "$root" && find . | sort)

"$source_dir/scripts/install-staged.sh" install "$stage" "$root" "$record" >/dev/null
count=$(find "$root" -type f -name f | wc -l)
[ "$count" -eq 400 ] || fail "install put $count files in place, not 400"
"$source_dir/scripts/install-staged.sh" uninstall "$stage" "$root" "$record" >/dev/null
after=$(cd "$root" && find . | sort)
[ "$after" = "$before" ] || fail "after the uninstall: $(comm -13 <(echo "$before") <(echo "$after") | head -5)"
[ ! -s "$record" ] || fail "the record still names: $(head -3 "$record")"

[ "$failures" -eq 0 ]
