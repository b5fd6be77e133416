#!/usr/bin/env bash
# Runs the zsh completion in an interactive zsh on a pseudo-terminal: types a
# line and a Tab, then reads what zsh listed or inserted. A marker command
# typed after the Tab ends each read, so no timing is involved.
# Usage: zshCompletion.sh COMPLETION_DIR ENGINECTL
# Exits 77 (skipped) when zsh is not installed.
set -u
completion_dir=$1
enginectl=$2
command -v zsh >/dev/null || { echo "zsh is not installed"; exit 77; }

failed=0
zsh -n "$completion_dir/_enginectl" || failed=1

# The commands and global options offered after the host are those of the
# help text, and -q.
usage_options=$("$enginectl" --help | grep -o -- '--[a-z-]*' | grep -v '^--discover$' | sort -u)
grep -qx -- --timeout <<< "$usage_options" || { echo "FAIL --timeout is not in the help text"; failed=1; }
listed_options=$(sed -n "/^\(options\|globals\)=(/,/^)/s/^ *'\(-[-a-z]*\):.*/\1/p" "$completion_dir/_enginectl" | sort -u)
if [ "$listed_options" != "$(printf '%s\n-q' "$usage_options" | sort -u)" ]; then
    echo "FAIL options of the zsh completion differ from the help text:"
    diff <(printf '%s\n-q' "$usage_options" | sort -u) <(echo "$listed_options")
    failed=1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/.ssh" "$scratch/media"
echo "host-a.lan ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA" > "$scratch/home/.ssh/known_hosts"
touch "$scratch/media/track.flac" "$scratch/media/playlist.m3u"
# A stand-in that answers --discover as enginectl does, for the engine names.
mkdir "$scratch/bin"
cat > "$scratch/bin/enginectl" <<'PROGRAM'
#!/bin/sh
[ "$1" = --discover ] || exit 1
printf '%s\n' "[192.0.2.7] 'Kitchen' - 1.0" "[fe80::1] 'Living Room' - 2.1" >&2
PROGRAM
chmod +x "$scratch/bin/enginectl"

# LINE | words the listing or the completed line must contain | words it must not
cat > "$scratch/cases" <<CASES
enginectl --|--discover --help --version|--get-info
enginectl host-|host-a.lan|
enginectl host --set-i|--set-invert|--set-mode
enginectl host |--get-info --volume-range -q|track.flac
enginectl host --set-random |0 1|--get-info
enginectl host --playlist-upload $scratch/media/pl|playlist.m3u|
enginectl host $scratch/media/t|track.flac|--get-info
enginectl host ht|http: https:|--get-info
enginectl host --play-next-uri |file: audio:|track.flac
enginectl host a.flac -|-q|--get-info
enginectl --|--timeout --json --format --insecure|--get-info
enginectl --json host --set-i|--set-invert|--set-mode
enginectl host --timeout 5 --set-i|--set-invert|--set-mode
enginectl host --play --ti|--timeout|--get-info
enginectl host --timeout |seconds|--get-info
enginectl host --format |template|--get-info
enginectl host:4322 --set-random |0 1|--get-info
enginectl @Ki|@Kitchen|Living
enginectl --json @Liv|Living\\ Room|Kitchen
enginectl --discover --|--json|--get-info
enginectl host --replace a.flac $scratch/media/t|track.flac|--get-info
enginectl host --cover $scratch/media/pl|playlist.m3u|
enginectl host --library-picture x --output $scratch/media/pl|playlist.m3u|
enginectl host --cu|--current|--get-info
enginectl @a|@all|Kitchen
enginectl @|all Kitchen|host-a.lan
enginectl kitchen,|@all @Kitchen host-a.lan|--get-info
enginectl kitchen,@Ki|kitchen,@Kitchen|Living
enginectl kitchen,[::1]:4322,@a|kitchen,[::1]:4322,@all|Kitchen
enginectl @all,host-|@all,host-a.lan|Kitchen
enginectl kitchen,@all --set-i|--set-invert|--set-mode
CASES

cat > "$scratch/drive.zsh" <<'DRIVE'
zmodload zsh/zpty
zpty shell env HOME="$SCRATCH/home" PATH="$SCRATCH/bin:$PATH" TERM=dumb zsh -f -i
# Type only at a prompt (spelt apart in the command so that its echo does not
# count as one): between commands the terminal's line editing would eat
# the Tab and the line kill.
zpty -w shell "stty rows 200 cols 250; PS1='RE''ADY> '; fpath=($COMPLETION_DIR \$fpath); autoload -U compinit; compinit -u -D; zstyle ':completion:*:messages' format '%d'; LISTMAX=1000; unsetopt BEEP LIST_AMBIGUOUS"
zpty -r shell output '*READY> *'
result=0
while IFS='|' read -r line wanted unwanted; do
    zpty -w -n shell "$line"$'\t'
    # Kill the line, then a marker whose output ends this case's read.
    zpty -w shell $'\C-u''print -r CASE-END'
    zpty -r shell output $'*\nCASE-END*READY> *'
    output=${output//$'\r'/}
    for word in ${=wanted}; do
        [[ $output == *$word* ]] && continue
        print -r "FAIL '$line': $word not offered"; print -r -- "$output" | tail -5; result=1
    done
    for word in ${=unwanted}; do
        [[ ${output#*$line} == *$word* ]] || continue
        print -r "FAIL '$line': $word offered"; result=1
    done
done < "$SCRATCH/cases"
zpty -d shell
exit $result
DRIVE
SCRATCH=$scratch COMPLETION_DIR=$completion_dir zsh -f "$scratch/drive.zsh" || failed=1
[ $failed -eq 0 ] && echo "zsh completion: all cases passed"
exit $failed
