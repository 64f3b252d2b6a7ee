/*
 * Formats and parses dates, times and numbers by the rules of a TLocalidade. FormatarDataHora
 * checks the date and time, then lets TFormatador walk the mask. Each element writes into one
 * result string and returns how many mask characters it consumed; locale formats named by the mask
 * are expanded one level deep. LerDataCurta splits a short date at the locale's date separator and
 * assigns the parts in the order the locale's short date format names day, month and year. The
 * number formatters produce text with the locale's decimal and thousands separators.
 */
#include "common/nFormatoDataHora.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/HoraLocal.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

using plataforma::TLocalidade;

namespace {

int DiasNoMes(int ano, int mes) {
    static constexpr int cDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    // mes must be 1 to 12, since it indexes cDias as mes - 1.
    return mes == 2 && bissexto ? 29 : cDias[mes - 1];
}

} // namespace

bool DataHoraValida(const TDataHora& _ADataHora) {
    const TDataHora& d = _ADataHora;
    // The month is checked before DiasNoMes is called; && stops early, so an invalid month never
    // reaches the table.
    return d.Ano >= 1 && d.Ano <= 9999 && d.Mes >= 1 && d.Mes <= 12 && d.Dia >= 1 && d.Dia <= DiasNoMes(d.Ano, d.Mes) &&
           d.Hora >= 0 && d.Hora <= 23 && d.Minuto >= 0 && d.Minuto <= 59 && d.Segundo >= 0 && d.Segundo <= 59 &&
           d.Milissegundo >= 0 && d.Milissegundo <= 999;
}

int DiaDaSemana(const TDataHora& _ADataHora) {
    // 1 January 1970 was a Thursday.
    const int64_t dias = plataforma::DiasDesde1970(_ADataHora.Ano, _ADataHora.Mes, _ADataHora.Dia);
    // Adding 7 keeps the remainder of negative day counts non-negative, and adding 4 puts Thursday
    // at 4, so Sunday is 0. For day -1: (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((dias % 7) + 7 + 4) % 7);
}

TDataHora DataHoraLocalAtual() {
    const auto agora = std::chrono::system_clock::now();
    const std::time_t segundos = std::chrono::system_clock::to_time_t(agora);
    const plataforma::THoraLocal local = plataforma::HoraLocal(segundos);
    // The milliseconds come from the same instant as the seconds, so the two parts belong to one
    // reading of the clock.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count() % 1000;
    return {local.Ano, local.Mes, local.Dia, local.Hora, local.Minuto, local.Segundo, static_cast<int>(ms)};
}

double DataHoraParaSerial(const TDataHora& _ADataHora) {
    const TDataHora& d = _ADataHora;
    // Days are counted from 30 December 1899 (serial day zero), and the time is added as a
    // fraction of the 86,400,000 ms in a day. For example, 31 December 1899 at 18:00 gives 1.75.
    const int64_t dias = plataforma::DiasDesde1970(d.Ano, d.Mes, d.Dia) - plataforma::DiasDesde1970(1899, 12, 30);
    const int64_t ms = ((int64_t{d.Hora} * 60 + d.Minuto) * 60 + d.Segundo) * 1000 + d.Milissegundo;
    return static_cast<double>(dias) + static_cast<double>(ms) / 86400000.0;
}

namespace {

char Maiuscula(char c) {
    // ASCII letters only; other bytes pass unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
bool EhLetra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Pads with zeros on the left up to digitos, and never cuts: Numero(7, 2) is "07", Numero(2024, 2)
// is "2024".
std::string Numero(int valor, size_t digitos) {
    std::string texto = std::to_string(valor);
    if (texto.size() < digitos)
        texto.insert(0, digitos - texto.size(), '0');
    return texto;
}

bool Em(std::string_view mascara, size_t i, std::string_view alvo) {
    // substr stops at the end of the mask, so a match cut short by the end fails. Case is ignored,
    // so "AM/PM" counts as "am/pm".
    return IgualSemCaixa(mascara.substr(i, alvo.size()), alvo);
}

// Length of the am/pm marker that begins at i, or 0.
size_t TamanhoMarcador(std::string_view mascara, size_t i) {
    if (Em(mascara, i, "am/pm"))
        return 5;
    if (Em(mascara, i, "a/p"))
        return 3;
    if (Em(mascara, i, "ampm"))
        return 4;
    return 0;
}

// Whether an am/pm marker follows in the rest of the mask, read as the formatter reads it.
bool MarcadorAdiante(std::string_view mascara, size_t desde) {
    size_t j = desde;
    while (j < mascara.size()) {
        const char c = mascara[j];
        if (c == '\'' || c == '"') {
            // Quoted text is skipped whole, so a marker inside quotes does not count. An unclosed
            // quote ends the search with false.
            const size_t fim = mascara.find(c, j + 1);
            if (fim == std::string_view::npos)
                return false;
            j = fim + 1;
        } else if (Maiuscula(c) == 'A') {
            if (TamanhoMarcador(mascara, j) > 0)
                return true;
            // Day-name runs are stepped over as the formatter consumes them, so a marker is found
            // only where an element would start. In "aaaampm", the day name takes four letters and
            // no marker is found.
            j += Em(mascara, j, "aaaa") ? 4 : (Em(mascara, j, "aaa") ? 3 : 1);
        } else {
            ++j;
        }
    }
    return false;
}

class TFormatador {
public:
    TFormatador(const TDataHora& d, const TLocalidade& l) : FData(d), FLocalidade(l) {}

    // Level 0 is the user's mask; the locale's formats it calls for are level 1, and a format that a locale
    // format calls for again writes nothing, so that no locale can make the formatter loop.
    void Aplicar(std::string_view mascara, int nivel) {
        if (nivel > 1)
            return;
        char ultimaLetra = ' ';
        size_t i = 0;
        while (i < mascara.size()) {
            char letra = Maiuscula(mascara[i]);
            if (EhLetra(letra)) {
                // An M whose previous letter was H means minutes: in "hh:mm", the ':' does not
                // reset ultimaLetra, so "mm" becomes N.
                if (letra == 'M' && ultimaLetra == 'H')
                    letra = 'N';
                ultimaLetra = letra;
            }
            // Every element consumes at least one character, so the loop always advances.
            i += Elemento(mascara, i, letra, nivel);
        }
    }

    std::string FResultado;

private:
    void Acrescentar(std::string_view texto) {
        FResultado += texto;
        // The size is checked after each piece, so repeating long names cannot grow the result
        // without bound. The exception discards the partial text.
        if (FResultado.size() > cTamanhoMaximoDataHora)
            throw EErro("A máscara de data e hora gera um texto de mais de " + std::to_string(cTamanhoMaximoDataHora) +
                        " bytes.");
    }

    static size_t Repeticoes(std::string_view mascara, size_t i) {
        // Counts the run of the same letter from i, ignoring case: "yyyy" gives 4 and "yY" gives
        // 2.
        size_t n = 1;
        while (i + n < mascara.size() && Maiuscula(mascara[i + n]) == Maiuscula(mascara[i]))
            ++n;
        return n;
    }

    // Writes the element that begins at i and returns its length in the mask.
    size_t Elemento(std::string_view mascara, size_t i, char letra, int nivel) {
        const TDataHora& d = FData;
        const TLocalidade& l = FLocalidade;
        const size_t n =
            std::string_view("YMNDHSZTC").find(letra) != std::string_view::npos ? Repeticoes(mascara, i) : 1;
        switch (letra) {
        case 'Y':
            // One or two Y give the last two digits of the year, and more give four: 2024 with
            // "yy" is "24", and with "yyy" it is "2024".
            Acrescentar(n <= 2 ? Numero(d.Ano % 100, 2) : Numero(d.Ano, 4));
            return n;
        case 'M':
            // M and MM give the number, MMM the short name, and four or more the long name. The
            // arrays are indexed by mes - 1.
            Acrescentar(n <= 2 ? Numero(d.Mes, n)
                               : (n == 3 ? l.NomesMesesCurtos[d.Mes - 1] : l.NomesMesesLongos[d.Mes - 1]));
            return n;
        case 'N':
            // A run longer than the field width still prints at most two digits, or three for Z,
            // but consumes the whole run.
            Acrescentar(Numero(d.Minuto, std::min<size_t>(n, 2)));
            return n;
        case 'D':
            Dia(n, nivel);
            return n;
        case 'H': {
            int hora = d.Hora;
            // The hour switches to the 12-hour clock only when an am/pm marker follows later in
            // the mask. Both 0 and 12 show as 12: 13:00 gives 1, and 00:30 gives 12.
            if (MarcadorAdiante(mascara, i + n))
                hora = hora % 12 == 0 ? 12 : hora % 12;
            Acrescentar(Numero(hora, std::min<size_t>(n, 2)));
            return n;
        }
        case 'S':
            Acrescentar(Numero(d.Segundo, std::min<size_t>(n, 2)));
            return n;
        case 'Z':
            Acrescentar(Numero(d.Milissegundo, std::min<size_t>(n, 3)));
            return n;
        case 'T':
            // t gives the short time format and tt or longer the long one, expanded one level
            // deeper.
            Aplicar(n == 1 ? l.FormatoHoraCurta : l.FormatoHoraLonga, nivel + 1);
            return n;
        case 'C':
            Aplicar(l.FormatoDataCurta, nivel + 1);
            // The long time is added after one space only when the time is not exactly midnight.
            if (d.Hora != 0 || d.Minuto != 0 || d.Segundo != 0 || d.Milissegundo != 0) {
                Acrescentar(" ");
                Aplicar(l.FormatoHoraLonga, nivel + 1);
            }
            return n;
        case 'A':
            return Marcador(mascara, i);
        case '/':
            Acrescentar(l.SeparadorData);
            return 1;
        case ':':
            Acrescentar(l.SeparadorHora);
            return 1;
        case '\'':
        case '"':
            return Citacao(mascara, i);
        default:
            // Any other character, including digits, spaces and unused letters, is copied with its
            // original case.
            Acrescentar(mascara.substr(i, 1));
            return 1;
        }
    }

    void Dia(size_t n, int nivel) {
        const TLocalidade& l = FLocalidade;
        // d and dd give the day number, ddd and dddd the weekday names with Sunday at 0, ddddd the
        // short date format, and six or more the long date format.
        if (n <= 2)
            Acrescentar(Numero(FData.Dia, n));
        else if (n == 3)
            Acrescentar(l.NomesDiasCurtos[DiaDaSemana(FData)]);
        else if (n == 4)
            Acrescentar(l.NomesDiasLongos[DiaDaSemana(FData)]);
        else
            Aplicar(n == 5 ? l.FormatoDataCurta : l.FormatoDataLonga, nivel + 1);
    }

    size_t Marcador(std::string_view mascara, size_t i) {
        const bool tarde = FData.Hora >= 12;
        const size_t tamanho = TamanhoMarcador(mascara, i);
        // am/pm and a/p copy the mask's own letters for the half of the day, keeping their case:
        // at 15:00, "AM/PM" gives "PM" and "a/p" gives "p". ampm uses the locale's texts instead.
        if (tamanho == 5)
            Acrescentar(mascara.substr(tarde ? i + 3 : i, 2));
        else if (tamanho == 3)
            Acrescentar(mascara.substr(tarde ? i + 2 : i, 1));
        else if (tamanho == 4)
            Acrescentar(tarde ? FLocalidade.TextoPM : FLocalidade.TextoAM);
        if (tamanho > 0)
            return tamanho;
        // Without a marker, aaaa and aaa give weekday names, and a lone 'a' is copied.
        if (Em(mascara, i, "aaaa")) {
            Acrescentar(FLocalidade.NomesDiasLongos[DiaDaSemana(FData)]);
            return 4;
        }
        if (Em(mascara, i, "aaa")) {
            Acrescentar(FLocalidade.NomesDiasCurtos[DiaDaSemana(FData)]);
            return 3;
        }
        Acrescentar(mascara.substr(i, 1));
        return 1;
    }

    size_t Citacao(std::string_view mascara, size_t i) {
        // A quote closes at the next quote of the same kind, and the length returned covers both
        // quotes: "'at'" writes "at" and consumes 4.
        const size_t fim = mascara.find(mascara[i], i + 1);
        if (fim == std::string_view::npos)
            throw EErro("Máscara de data e hora com aspas sem fechamento: " + std::string(mascara));
        Acrescentar(mascara.substr(i + 1, fim - i - 1));
        return fim - i + 1;
    }

    const TDataHora& FData;
    const TLocalidade& FLocalidade;
};

} // namespace

std::string FormatarDataHora(std::string_view _AMascara, const TDataHora& _ADataHora, const TLocalidade& _ALocalidade) {
    if (_AMascara.empty())
        throw EErro("Máscara de data e hora vazia.");
    if (!DataHoraValida(_ADataHora))
        throw EErro("Data e hora inválidas.");
    TFormatador formatador(_ADataHora, _ALocalidade);
    formatador.Aplicar(_AMascara, 0);
    return formatador.FResultado;
}

namespace {

// The order of day ('D'), month ('M') and year ('Y') in a date mask; quoted text does not count.
std::string OrdemDaData(std::string_view mascara) {
    // Each letter counts once, at its first appearance. Letters the mask lacks are appended in D,
    // M, Y order, so three letters always result: "yyyy-mm-dd" gives "YMD", and "mm/yy" gives
    // "MYD".
    std::string ordem;
    for (size_t i = 0; i < mascara.size(); ++i) {
        const char c = Maiuscula(mascara[i]);
        if (c == '\'' || c == '"') {
            const size_t fim = mascara.find(mascara[i], i + 1);
            i = fim == std::string_view::npos ? mascara.size() : fim;
        } else if ((c == 'D' || c == 'M' || c == 'Y') && ordem.find(c) == std::string::npos) {
            ordem += c;
        }
    }
    for (char c : std::string("DMY"))
        if (ordem.find(c) == std::string::npos)
            ordem += c;
    return ordem;
}

bool LerInteiro(std::string_view texto, int& valor) {
    const std::string aparado = Aparar(texto);
    // At most four characters are allowed after trimming. A plus sign fails to parse, and a minus
    // sign gives a negative value, which is refused.
    if (aparado.empty() || aparado.size() > 4)
        return false;
    const auto [fim, erro] = std::from_chars(aparado.data(), aparado.data() + aparado.size(), valor);
    return erro == std::errc() && fim == aparado.data() + aparado.size() && valor >= 0;
}

} // namespace

bool LerDataCurta(std::string_view _ATexto, const TLocalidade& _ALocalidade, TDataHora& _AData) {
    const std::string& separador = _ALocalidade.SeparadorData;
    if (separador.empty())
        return false;
    std::vector<std::string_view> partes;
    // Splits at every occurrence of the separator, which may be longer than one character.
    // "1/2/3/4" gives four parts and is refused.
    for (size_t inicio = 0;;) {
        const size_t fim = _ATexto.find(separador, inicio);
        partes.push_back(_ATexto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
        if (fim == std::string_view::npos)
            break;
        inicio = fim + separador.size();
    }
    if (partes.size() != 3)
        return false;
    const std::string ordem = OrdemDaData(_ALocalidade.FormatoDataCurta);
    TDataHora data;
    // Years of one or two digits fall in a window: below 50 they go to 2000 onwards, otherwise to
    // 1900 onwards. So "49" gives 2049 and "50" gives 1950, while "0049" stays 49.
    for (size_t i = 0; i < 3; ++i) {
        int valor = 0;
        if (!LerInteiro(partes[i], valor))
            return false;
        if (ordem[i] == 'D')
            data.Dia = valor;
        else if (ordem[i] == 'M')
            data.Mes = valor;
        else
            data.Ano = Aparar(partes[i]).size() <= 2 ? (valor < 50 ? 2000 + valor : 1900 + valor) : valor;
    }
    // The day is checked against the month, so 31/04/2024 is refused. _AData changes only on
    // success.
    if (!DataHoraValida(data))
        return false;
    _AData = data;
    return true;
}

std::string FormatarDecimal(double _AValor, int _ACasas, const TLocalidade& _ALocalidade) {
    // Places are limited to 0 through 20. The 400-byte buffer fits any double in fixed notation,
    // whose integer part has at most about 309 digits, plus 20 decimals.
    const int casas = std::clamp(_ACasas, 0, 20);
    char texto[400];
    const auto [fim, erro] = std::to_chars(texto, texto + sizeof(texto), _AValor, std::chars_format::fixed, casas);
    std::string resultado = erro == std::errc() ? std::string(texto, fim) : std::to_string(_AValor);
    // A result without any nonzero digit loses its minus sign, so -0.001 at two places gives
    // "0.00".
    if (resultado.find_first_of("123456789") == std::string::npos && !resultado.empty() && resultado[0] == '-')
        resultado.erase(0, 1);
    const size_t ponto = resultado.find('.');
    if (ponto != std::string::npos)
        resultado.replace(ponto, 1, _ALocalidade.SeparadorDecimal);
    return resultado;
}

std::string FormatarMilhares(int64_t _AValor, const TLocalidade& _ALocalidade) {
    // The magnitude as unsigned, so that the smallest value has one too.
    uint64_t magnitude = _AValor < 0 ? 0 - static_cast<uint64_t>(_AValor) : static_cast<uint64_t>(_AValor);
    const std::string digitos = std::to_string(magnitude);
    std::string resultado = _AValor < 0 ? "-" : "";
    for (size_t i = 0; i < digitos.size(); ++i) {
        // A separator goes before each digit whose count of digits from there to the end is a
        // multiple of three: 1234567 with "." gives "1.234.567".
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            resultado += _ALocalidade.SeparadorMilhar;
        resultado += digitos[i];
    }
    return resultado;
}

std::string FormatarNumeroGeral(double _AValor, const TLocalidade& _ALocalidade) {
    // NaN and the infinities get fixed texts, and zero bypasses the digit extraction.
    if (std::isnan(_AValor))
        return "NAN";
    if (std::isinf(_AValor))
        return _AValor > 0 ? "INF" : "-INF";
    if (_AValor == 0)
        return "0";
    char texto[64];
    // The scientific form has one digit before the point and 14 after, 15 significant in all,
    // which yields the digits and the decimal exponent separately.
    const auto fim = std::to_chars(texto, texto + sizeof(texto), _AValor, std::chars_format::scientific, 14).ptr;
    const std::string_view cientifico(texto, static_cast<size_t>(fim - texto));
    const size_t e = cientifico.find('e');
    const bool negativo = cientifico[0] == '-';
    std::string digitos;
    for (char c : cientifico.substr(0, e))
        if (c >= '0' && c <= '9')
            digitos += c;
    int expoente = 0;
    const std::string_view textoExpoente = cientifico.substr(e + (cientifico[e + 1] == '+' ? 2 : 1));
    std::from_chars(textoExpoente.data(), textoExpoente.data() + textoExpoente.size(), expoente);
    // Trailing zeros are dropped. Because the value is nonzero, at least one digit remains.
    digitos.erase(digitos.find_last_not_of('0') + 1);

    const std::string& sep = _ALocalidade.SeparadorDecimal;
    std::string resultado = negativo ? "-" : "";
    // Exponents below -4 or from 15 up use E notation with the locale's separator: 1.5e20 with ","
    // gives "1,5E20".
    if (expoente < -4 || expoente >= 15) {
        resultado += digitos.substr(0, 1);
        if (digitos.size() > 1)
            resultado += sep + digitos.substr(1);
        return resultado + "E" + std::to_string(expoente);
    }
    // Small values get leading zeros: 0.00123 has exponent -3 and gives "0", the separator, "00"
    // and "123".
    if (expoente < 0)
        return resultado + "0" + sep + std::string(static_cast<size_t>(-expoente - 1), '0') + digitos;
    // Otherwise exponent + 1 digits go before the separator, padded with zeros if fewer remain:
    // 1200 (digits "12", exponent 3) gives "1200", and 12.5 gives "12" then the separator then
    // "5".
    const size_t inteiros = static_cast<size_t>(expoente) + 1;
    if (digitos.size() <= inteiros)
        return resultado + digitos + std::string(inteiros - digitos.size(), '0');
    return resultado + digitos.substr(0, inteiros) + sep + digitos.substr(inteiros);
}
