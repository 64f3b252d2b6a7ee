#!/usr/bin/env bash
# Times a backup of a database of about 250 MB through BackupFirebird against the same gbak command run
# directly, on a private Firebird server on 127.0.0.1: median of RODADAS (default 3) alternating runs.
# Usage: resgard/firebird/bench/medir.sh   (BUILD=folder to use another Release build folder)
set -euo pipefail

fontes=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$fontes/build-bench}
rodadas=${RODADAS:-3}
cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF >/dev/null
ninja -C "$build" bench_backup_firebird >/dev/null
driver=$build/resgard/firebird/bench/bench_backup_firebird

trabalho=$(mktemp -d /tmp/resgard-bench-fb-XXXXXX)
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
mkdir -p "$raiz/lock" "$trabalho/dados" "$trabalho/destino/Firebird"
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

base=$trabalho/dados/grande.fdb
conexao=127.0.0.1/$porta:$base
echo "criando a base de teste ..." >&2
isql-fb -q -user SYSDBA -password "$senha" <<SQL
create database '$conexao' page_size 8192 default character set UTF8;
create table DADOS (ID integer, TEXTO varchar(200), VALOR double precision);
set term ^;
execute block as declare i integer = 0; begin
  while (i < 1100000) do begin
    insert into DADOS values (:i, lpad('', 150, uuid_to_char(gen_uuid())) , :i * 1.5);
    i = i + 1;
  end
end^
set term ;^
commit;
SQL
echo "base: $(du -h "$base" | cut -f1)" >&2

cronometrar() { /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1; }
mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
direto=(); resgard=()
for ((i = 0; i < rodadas; ++i)); do
    rm -f "$trabalho/direto.FBK" "$trabalho/direto.log"
    direto+=("$(cronometrar gbak -Backup -z "$conexao" "$trabalho/direto.FBK" -USER SYSDBA -PAS "$senha" -v -y \
        "$trabalho/direto.log")")
    resgard+=("$(cronometrar "$driver" 127.0.0.1 "$porta" "$base" "$senha" "$trabalho/destino/")")
done
md=$(printf '%s\n' "${direto[@]}" | mediana)
mr=$(printf '%s\n' "${resgard[@]}" | mediana)
printf 'backup de %s: gbak direto %ss, BackupFirebird %ss, razão %.3f (alvo <= 1.05)\n' \
    "$(du -h "$base" | cut -f1)" "$md" "$mr" "$(echo "$mr / $md" | bc -l)"
