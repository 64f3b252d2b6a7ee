#!/usr/bin/env bash
# What the grid's portions buy on a long query (600,000 rows of about 200 bytes): the time to the first rows
# and the peak memory of reading the first portion only, against reading and keeping every row, on a private
# Firebird server on 127.0.0.1. Median of RODADAS (default 3) runs each.
# Usage: quadrel/modulos/bench/medir.sh   (BUILD=folder to use another Release build folder)
set -euo pipefail

fontes=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$fontes/build-bench}
rodadas=${RODADAS:-3}
cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF >/dev/null
ninja -C "$build" bench_executor_sql >/dev/null
driver=$build/quadrel/modulos/bench/bench_executor_sql

trabalho=$(mktemp -d /tmp/quadrel-bench-XXXXXX)
raiz=$trabalho/firebird
pid=""
parar() {
    if [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; then
        # A server closing a database sometimes ignores the first signal.
        for _ in 1 2 3 4 5 6; do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$trabalho"
}
trap parar EXIT

# A private server: its own configuration, security database, lock folder and port.
porta=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
senha=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
mkdir -p "$raiz/lock" "$trabalho/dados"
for f in /usr/lib/x86_64-linux-gnu/firebird/3.0/*; do ln -sfn "$f" "$raiz/"; done
rm -f "$raiz/firebird.conf" "$raiz/databases.conf"
printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\n' "$porta" "$raiz" \
    > "$raiz/firebird.conf"
printf 'security.db = %s/security3.fdb\n{\n RemoteAccess = false\n}\n' "$raiz" > "$raiz/databases.conf"
cp /var/lib/firebird/3.0/system/security3.fdb "$raiz/security3.fdb"
printf "create or alter user SYSDBA password '%s' using plugin Srp; commit;\n" "$senha" |
    FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" isql-fb -q -user SYSDBA "$raiz/security3.fdb"
FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" /usr/sbin/firebird >"$trabalho/servidor.log" 2>&1 &
pid=$!
sleep 1

base=$trabalho/dados/longa.fdb
conexao=127.0.0.1/$porta:$base
echo "criando a base de teste ..." >&2
isql-fb -q -user SYSDBA -password "$senha" <<SQL
create database '$conexao' page_size 8192 default character set UTF8;
create table DADOS (ID integer, TEXTO varchar(200), VALOR numeric(15,2), QUANDO timestamp);
set term ^;
execute block as declare i integer = 0; begin
  while (i < 600000) do begin
    insert into DADOS values (:i, lpad('', 180, uuid_to_char(gen_uuid())), :i * 1.5, current_timestamp);
    i = i + 1;
  end
end^
set term ;^
commit;
SQL

consulta="select ID, TEXTO, VALOR, QUANDO from DADOS"
medir() { # modo -> "seconds peak_kB"
    ISC_PASSWORD=$senha /usr/bin/time -f '%e %M' "$driver" "$conexao" SYSDBA "$1" "$consulta" 2>&1 >/dev/null | tail -n 1
}
mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
for modo in primeira todas; do
    tempos=(); memorias=()
    for ((i = 0; i < rodadas; ++i)); do
        read -r s kb < <(medir "$modo")
        tempos+=("$s"); memorias+=("$kb")
    done
    printf '%-8s mediana %ss, pico de memória %s kB\n' "$modo" \
        "$(printf '%s\n' "${tempos[@]}" | mediana)" "$(printf '%s\n' "${memorias[@]}" | mediana)"
done
