# shellcheck shell=bash disable=SC2034
# Sourced by the benchmarks that time work against a Firebird server (quadrel/modulos/bench/medir.sh,
# resgard/firebird/bench/medir.sh), after their `set -euo pipefail`.
#
# fontes is the checkout, build the Release build folder (BUILD), rodadas the runs of each figure (RODADAS).

fontes=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$fontes/build-bench}
rodadas=${RODADAS:-3}

# compilar_drivers ALVO...: builds the benchmark drivers, without tests and windows.
compilar_drivers() {
    cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF \
        >/dev/null
    ninja -C "$build" "$@" >/dev/null
}

# iniciar_firebird PREFIXO: a fresh folder trabalho (/tmp/PREFIXO-XXXXXX, with trabalho/dados for the databases)
# and a private server in it: its own configuration, security database, lock folder and port (porta), with the
# password senha for SYSDBA. The server stops and the folder goes when the script ends.
iniciar_firebird() {
    trabalho=$(mktemp -d "/tmp/$1-XXXXXX")
    raiz=$trabalho/firebird
    pid=""
    trap parar_firebird EXIT
    porta=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    senha=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    mkdir -p "$raiz/lock" "$trabalho/dados"
    for f in /usr/lib/x86_64-linux-gnu/firebird/3.0/*; do ln -sfn "$f" "$raiz/"; done
    rm -f "$raiz/firebird.conf" "$raiz/databases.conf"
    printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\n' "$porta" \
        "$raiz" >"$raiz/firebird.conf"
    printf 'security.db = %s/security3.fdb\n{\n RemoteAccess = false\n}\n' "$raiz" >"$raiz/databases.conf"
    cp /var/lib/firebird/3.0/system/security3.fdb "$raiz/security3.fdb"
    printf "create or alter user SYSDBA password '%s' using plugin Srp; commit;\n" "$senha" |
        FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" isql-fb -q -user SYSDBA "$raiz/security3.fdb"
    FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" /usr/sbin/firebird >"$trabalho/servidor.log" 2>&1 &
    pid=$!
    sleep 1
}

parar_firebird() {
    if [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; then
        # A server closing a database sometimes ignores the first signal.
        for _ in 1 2 3 4 5 6; do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$trabalho"
}

# The median of the numbers on standard input, one a line.
mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
