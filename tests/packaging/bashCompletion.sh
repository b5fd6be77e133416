#!/usr/bin/env bash
# Drives the bash completion the way bash does: COMP_WORDS split at blanks,
# colons, "@" and "=", then the completion function, then a look at COMPREPLY
# (which, as bash wants it, holds only what follows the last of those
# characters in the word, or an "@" and what follows it). Runs every case once with plain bash and once with
# the bash-completion helpers loaded. Engine names come from a stand-in
# program that answers --discover as enginectl does.
# Usage: bashCompletion.sh COMPLETION_FILE ENGINECTL
set -u
completion=$1
enginectl=$2
library=/usr/share/bash-completion/bash_completion

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/.ssh" "$scratch/media/album"
cat > "$scratch/home/.ssh/known_hosts" <<'HOSTS'
host-a.lan,192.0.2.7 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA
[engine.local]:2222 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA
|1|aGFzaGVk|aGFzaGVk ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA
HOSTS
touch "$scratch/media/track.flac" "$scratch/media/playlist.m3u"
media=$scratch/media
discovering=$scratch/enginectl
cat > "$discovering" <<'PROGRAM'
#!/bin/sh
[ "$1" = --discover ] || exit 1
printf '%s\n' "[192.0.2.7] 'Kitchen' - 1.0" "[fe80::1] 'Living Room' - 2.1 beta" \
    "[192.0.2.9] 'kitchen-2' - 1.0" >&2
PROGRAM
chmod +x "$discovering"

# The options the program itself lists in its help text: commands and global options.
usage_options=$("$enginectl" --help | grep -o -- '--[a-z-]*' | grep -v '^--discover$' | sort -u)
[ -n "$usage_options" ] || { echo "no options in the help text"; exit 1; }
for option in --timeout --json --format --insecure --get-info; do
    grep -qx -- "$option" <<< "$usage_options" || { echo "$option is not in the help text"; exit 1; }
done

run_cases() { # MODE
    local mode=$1
    HOME=$scratch/home
    if [ "$mode" = library ]; then
        # shellcheck disable=SC1090
        source "$library"
    fi
    # shellcheck disable=SC1090
    source "$completion"
    local failed=0

    # Completes LINE (the cursor at its end) and leaves the candidates in COMPREPLY.
    complete_line() {
        local word blank_separated
        COMP_LINE=$1
        COMP_POINT=${#COMP_LINE}
        COMP_WORDS=()
        read -ra blank_separated <<< "$COMP_LINE"
        for word in "${blank_separated[@]}"; do
            while [[ $word == *[:@=]* ]]; do
                local head=${word%%[:@=]*}
                [[ -n $head ]] && COMP_WORDS+=("$head")
                COMP_WORDS+=("${word:${#head}:1}")
                word=${word:${#head}+1}
            done
            [[ -n $word ]] && COMP_WORDS+=("$word")
        done
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        _enginectl "$discovering" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    }

    # LINE | candidates that must be offered | candidates that must not ("*" = nothing at all)
    local cases=(
        "enginectl --|--discover --help --version|"
        "enginectl -|-h|"
        "enginectl |host-a.lan 192.0.2.7 engine.local|aGFzaGVk"
        "enginectl host --set-i|--set-invert|--set-mode --play"
        "enginectl host -|-q --play|"
        "enginectl host --set-invert |0 1|"
        "enginectl host --set-random 1|1|0"
        "enginectl host --playlist-upload $media/pl|$media/playlist.m3u|"
        "enginectl host --play ||*"
        "enginectl host --volume 3 ||*"
        "enginectl host --play-next-uri fi|file:|"
        "enginectl host --play-next-uri $media/tr||*"
        "enginectl host $media/tr|$media/track.flac|"
        "enginectl host $media/al|$media/album|"
        "enginectl host ht|http: https:|"
        "enginectl host file:$media/tr|$media/track.flac|"
        "enginectl host http://radio.example/||*"
        "enginectl host a.flac -|-q|--play"
        "enginectl --discover ||*"
        "enginectl --help ||*"
        "enginectl --help --ti||*"
        "enginectl --|--timeout --json --format --insecure|--play"
        "enginectl --ti|--timeout|"
        "enginectl --timeout 5 --|--discover --help --version|--play"
        "enginectl --json host --set-i|--set-invert|"
        "enginectl host --timeout 5 --set-i|--set-invert|"
        "enginectl host --timeout=5 --set-i|--set-invert|"
        "enginectl host --play --j|--json|"
        "enginectl host --play ||*"
        "enginectl host a.flac --in|--insecure|"
        "enginectl --discover --f|--format|"
        "enginectl host --timeout |5 30 0|"
        "enginectl host --format ||*"
        "enginectl host --format x --play ||*"
        "enginectl host:4322 --set-i|--set-invert|"
        "enginectl [::1]:4322 --set-random |0 1|"
        "enginectl @Kitchen --set-i|--set-invert|"
        "enginectl @|@Kitchen @kitchen-2|"
        "enginectl @Ki|@Kitchen|kitchen-2 Living"
        "enginectl host --playlist-save @||*"
        "enginectl host --replace ht|http: https:|"
        "enginectl host --replace a.flac $media/tr|$media/track.flac|"
        "enginectl host --replace a.flac -|-q -|--play"
        "enginectl host --cover $media/pl|$media/playlist.m3u|"
        "enginectl host --cover |-|"
        "enginectl host --fade -3 ||*"
        "enginectl host --library-picture x --output $media/pl|$media/playlist.m3u|"
        "enginectl host --cu|--current|--cover"
        "enginectl @a|@all|@Kitchen"
        "enginectl @|@all @Kitchen|"
        "enginectl kitchen,|kitchen,@all kitchen,@Kitchen kitchen,host-a.lan|"
        "enginectl kitchen,@Ki|@Kitchen|kitchen-2 @all"
        "enginectl kitchen,[::1]:4322,@a|@all|@Kitchen"
        "enginectl kitchen,192.0.2.9:4400,ho|4400,host-a.lan|@all"
        "enginectl @all,host-|@all,host-a.lan|@Kitchen"
        "enginectl kitchen,@all --set-i|--set-invert|"
        "enginectl kitchen,@Kitchen --set-random |0 1|"
    )
    local entry line want unwanted candidate offered
    set -f
    for entry in "${cases[@]}"; do
        IFS='|' read -r line want unwanted <<< "$entry"
        complete_line "$line"
        offered=" ${COMPREPLY[*]} "
        for candidate in $want; do
            [[ $offered == *" $candidate "* || $offered == *" $candidate/ "* ]] && continue
            echo "FAIL [$mode] '$line': $candidate not offered (got:$offered)"
            failed=1
        done
        if [ "$unwanted" = "*" ]; then
            [ ${#COMPREPLY[@]} -eq 0 ] && continue
            echo "FAIL [$mode] '$line': expected nothing, got:$offered"
            failed=1
            continue
        fi
        for candidate in $unwanted; do
            [[ $offered == *"$candidate"* ]] || continue
            echo "FAIL [$mode] '$line': $candidate offered (got:$offered)"
            failed=1
        done
    done
    set +f

    # A name with a blank is offered as one word, quoted for the shell.
    complete_line "enginectl --json @Liv"
    if [ "${COMPREPLY[*]-}" != '@Living\ Room' ]; then
        echo "FAIL [$mode] '@Liv': expected '@Living\ Room', got: ${COMPREPLY[*]-}"
        failed=1
    fi

    # After the host every option of the usage text is offered, and nothing else but -q.
    complete_line "enginectl host "
    local offered_options
    offered_options=$(printf '%s\n' "${COMPREPLY[@]}" | grep -v '^-q$' | sort -u)
    if [ "$offered_options" != "$usage_options" ]; then
        echo "FAIL [$mode] options after the host differ from the usage text:"
        diff <(echo "$usage_options") <(echo "$offered_options")
        failed=1
    fi
    return $failed
}

status=0
( run_cases plain ) || status=1
if [ -r "$library" ]; then
    ( run_cases library ) || status=1
else
    echo "bash-completion is not installed: checked without its helpers only"
fi
[ $status -eq 0 ] && echo "bash completion: all cases passed"
exit $status
