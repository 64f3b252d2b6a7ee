#!/usr/bin/env bash
# Times a backup of a database of about 250 MB through BackupFirebird against the same gbak command run
# directly, on a private Firebird server on 127.0.0.1: median of RODADAS (default 3) alternating runs.
# Usage: resgard/firebird/bench/medir.sh   (BUILD=folder to use another Release build folder)
set -euo pipefail

# shellcheck source=../../../scripts/bench-firebird.sh
source "$(dirname "$0")/../../../scripts/bench-firebird.sh"
compilar_drivers bench_backup_firebird
driver=$build/resgard/firebird/bench/bench_backup_firebird
iniciar_firebird resgard-bench-fb
mkdir -p "$trabalho/destino/Firebird"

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
