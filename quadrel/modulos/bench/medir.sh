#!/usr/bin/env bash
# What the grid's portions buy on a long query (600,000 rows of about 200 bytes): the time to the first rows
# and the peak memory of reading the first portion only, against reading and keeping every row, on a private
# Firebird server on 127.0.0.1. Median of RODADAS (default 3) runs each.
# Usage: quadrel/modulos/bench/medir.sh   (BUILD=folder to use another Release build folder)
set -euo pipefail

# shellcheck source=../../../scripts/bench-firebird.sh
source "$(dirname "$0")/../../../scripts/bench-firebird.sh"
compilar_drivers bench_executor_sql
driver=$build/quadrel/modulos/bench/bench_executor_sql
iniciar_firebird quadrel-bench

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
for modo in primeira todas; do
    tempos=(); memorias=()
    for ((i = 0; i < rodadas; ++i)); do
        read -r s kb < <(medir "$modo")
        tempos+=("$s"); memorias+=("$kb")
    done
    printf '%-8s mediana %ss, pico de memória %s kB\n' "$modo" \
        "$(printf '%s\n' "${tempos[@]}" | mediana)" "$(printf '%s\n' "${memorias[@]}" | mediana)"
done
