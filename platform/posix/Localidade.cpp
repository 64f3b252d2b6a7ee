/*
 * Works out which locale names govern dates and numbers, then fills a TLocalidade with month and
 * day names, date and time masks, AM/PM texts and separators from the system's locale data.
 * EscolherLocalidades takes each category from the environment in the order LC_ALL, the category,
 * then LANG. For any category still undecided it uses the first readable default file, with the
 * same precedence, and falls back to "C" after that. CarregarLocalidade starts from LocalidadeC()
 * and overwrites only what a locale that loaded supplies, with every text converted to UTF-8.
 * LocalidadeDoUsuario chains the two over the process environment and the standard default files.
 */
#include "platform/Localidade.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace plataforma {

namespace {

// Strips spaces, tabs, CR and LF from both ends; a line that is all blanks becomes empty.
std::string Aparado(const std::string& texto) {
    const size_t inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos)
        return {};
    return texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
}

// The variables of the first file that exists, as a shell that sources it would see them.
std::map<std::string, std::string> LerArquivoPadrao(const std::vector<std::string>& arquivos) {
    std::map<std::string, std::string> valores;
    for (const auto& caminho : arquivos) {
        std::ifstream arquivo(caminho);
        if (!arquivo)
            continue;
        std::string linha;
        while (std::getline(arquivo, linha)) {
            linha = Aparado(linha);
            if (linha.empty() || linha[0] == '#')
                continue;
            // A leading "export " is dropped, so "export LANG=pt_BR.UTF-8" still yields LANG; 7 is
            // the length of that prefix.
            if (linha.rfind("export ", 0) == 0)
                linha = Aparado(linha.substr(7));
            const size_t igual = linha.find('=');
            if (igual == std::string::npos)
                continue;
            std::string valor = Aparado(linha.substr(igual + 1));
            // Only a matching pair of outer quotes is removed: "C" in double quotes becomes C,
            // while a value opened with one quote kind and closed with the other is kept as
            // written.
            if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
                valor = valor.substr(1, valor.size() - 2);
            // A key that appears again later overwrites the earlier value, as a later assignment
            // would in a shell.
            valores[Aparado(linha.substr(0, igual))] = valor;
        }
        // Only the first file that opens is read, even when it sets none of the wanted variables.
        break;
    }
    return valores;
}

std::string EscolherCategoria(const TLeitorVariavel& ler, const char* categoria) {
    // LC_ALL beats the category, which beats LANG: with LANG=en_US.UTF-8 and LC_TIME=pt_BR.UTF-8,
    // LC_TIME resolves to pt_BR.UTF-8. A variable set to an empty string counts as unset.
    for (const char* nome : {"LC_ALL", categoria, "LANG"}) {
        std::string valor = ler(nome);
        if (!valor.empty())
            return valor;
    }
    return {};
}

} // namespace

TNomesLocalidade EscolherLocalidades(const TLeitorVariavel& _AAmbiente,
                                     const std::vector<std::string>& _AArquivosPadrao) {
    TNomesLocalidade nomes{EscolherCategoria(_AAmbiente, "LC_TIME"), EscolherCategoria(_AAmbiente, "LC_NUMERIC")};
    // The default files are read only when the environment leaves a category undecided, and then
    // they fill only the categories still empty.
    if (nomes.Datas.empty() || nomes.Numeros.empty()) {
        const auto valores = LerArquivoPadrao(_AArquivosPadrao);
        const TLeitorVariavel doArquivo = [&valores](const std::string& nome) {
            const auto achado = valores.find(nome);
            return achado == valores.end() ? std::string() : achado->second;
        };
        if (nomes.Datas.empty())
            nomes.Datas = EscolherCategoria(doArquivo, "LC_TIME");
        if (nomes.Numeros.empty())
            nomes.Numeros = EscolherCategoria(doArquivo, "LC_NUMERIC");
    }
    const std::string posix = "C"; // the locale that every system has
    if (nomes.Datas.empty())
        nomes.Datas = posix;
    if (nomes.Numeros.empty())
        nomes.Numeros = posix;
    return nomes;
}

namespace {

// A locale object of the system, freed with its owner.
class TLocaleSistema {
public:
    // With no base locale, newlocale builds just the masked categories. For an unknown name
    // FLocale stays null, which Carregado reports and the destructor skips.
    TLocaleSistema(int mascara, const std::string& nome) : FLocale(::newlocale(mascara, nome.c_str(), nullptr)) {}
    ~TLocaleSistema() {
        if (FLocale != nullptr)
            ::freelocale(FLocale);
    }
    // Copying is forbidden so the handle is freed exactly once.
    TLocaleSistema(const TLocaleSistema&) = delete;
    TLocaleSistema& operator=(const TLocaleSistema&) = delete;

    bool Carregado() const { return FLocale != nullptr; }

    // The item in UTF-8, whatever the locale's own character set is.
    std::string Texto(nl_item item) const {
        const char* valor = ::nl_langinfo_l(item, FLocale);
        return ParaUtf8(valor == nullptr ? "" : valor);
    }

private:
    std::string ParaUtf8(const std::string& texto) const {
        // CODESET comes from the LC_CTYPE loaded into this same object, which is why
        // CarregarLocalidade always adds LC_CTYPE_MASK.
        const std::string conjunto = ::nl_langinfo_l(CODESET, FLocale);
        bool soAscii = true;
        for (char c : texto)
            soAscii = soAscii && static_cast<unsigned char>(c) < 0x80;
        // Pure ASCII is already valid UTF-8, so conversion is skipped for it as well as for a
        // locale that is already UTF-8.
        if (soAscii || conjunto == "UTF-8")
            return texto;
        iconv_t conversor = ::iconv_open("UTF-8", conjunto.c_str());
        // A character set that iconv cannot open falls back to ASCII, with '?' for every high
        // byte, rather than failing.
        if (conversor == reinterpret_cast<iconv_t>(-1))
            return SomenteAscii(texto);
        std::string entrada = texto;
        // No UTF-8 character is longer than four bytes and each input character takes at least one
        // byte, so a 10-byte name reserves 40 bytes.
        std::string saida(texto.size() * 4, '\0');
        char* pEntrada = entrada.data();
        char* pSaida = saida.data();
        size_t restaEntrada = entrada.size();
        size_t restaSaida = saida.size();
        // The whole text is converted in one call. An invalid or incomplete sequence, or a full
        // buffer, makes iconv return (size_t)-1, and the text then goes through SomenteAscii.
        const size_t resultado = ::iconv(conversor, &pEntrada, &restaEntrada, &pSaida, &restaSaida);
        ::iconv_close(conversor);
        if (resultado == static_cast<size_t>(-1))
            return SomenteAscii(texto);
        // restaSaida counts the unused tail, so trimming it leaves exactly the converted bytes.
        saida.resize(saida.size() - restaSaida);
        return saida;
    }

    static std::string SomenteAscii(std::string texto) {
        for (char& c : texto)
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '?';
        return texto;
    }

    locale_t FLocale;
};

void PreencherDatas(TLocalidade& l, const TLocaleSistema& locale) {
    // The tables follow nl_langinfo order: MON_1 is January and DAY_1 is Sunday, so
    // NomesDiasLongos[0] holds Sunday's name.
    static constexpr nl_item cMeses[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                         MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item cMesesCurtos[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                               ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item cDias[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item cDiasCurtos[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (size_t i = 0; i < 12; ++i) {
        l.NomesMesesLongos[i] = locale.Texto(cMeses[i]);
        l.NomesMesesCurtos[i] = locale.Texto(cMesesCurtos[i]);
    }
    for (size_t i = 0; i < 7; ++i) {
        l.NomesDiasLongos[i] = locale.Texto(cDias[i]);
        l.NomesDiasCurtos[i] = locale.Texto(cDiasCurtos[i]);
    }
    const std::string data = locale.Texto(D_FMT);
    const std::string hora = locale.Texto(T_FMT);
#ifdef _DATE_FMT
    // The format of date(1) is the closest thing to a long date format that the system has.
    const std::string dataLonga = locale.Texto(_DATE_FMT);
#else
    const std::string dataLonga = data;
#endif
    l.SeparadorData = SeparadorDeStrftime(data, "/");
    l.SeparadorHora = SeparadorDeStrftime(hora, ":");
    l.FormatoDataCurta = MascaraDeStrftime(data, l.SeparadorData, l.SeparadorHora);
    // The long date mask comes from _DATE_FMT where the C library defines it, otherwise from the
    // short date format.
    l.FormatoDataLonga = MascaraDeStrftime(dataLonga, l.SeparadorData, l.SeparadorHora, TParteFormato::DataLonga);
    // When the long format yields no mask, the short date format is tried again in long-date form.
    if (l.FormatoDataLonga.empty())
        l.FormatoDataLonga = MascaraDeStrftime(data, l.SeparadorData, l.SeparadorHora, TParteFormato::DataLonga);
    l.FormatoHoraLonga = MascaraDeStrftime(hora, l.SeparadorData, l.SeparadorHora);
    // The same T_FMT feeds both time masks; the short one is requested without seconds.
    l.FormatoHoraCurta = MascaraDeStrftime(hora, l.SeparadorData, l.SeparadorHora, TParteFormato::HoraSemSegundos);
    l.TextoAM = locale.Texto(AM_STR);
    l.TextoPM = locale.Texto(PM_STR);
}

void PreencherNumeros(TLocalidade& l, const TLocaleSistema& locale) {
    const std::string decimal = locale.Texto(RADIXCHAR);
    // An empty radix keeps the decimal separator from LocalidadeC, while the thousands separator
    // is taken as given, even when empty.
    if (!decimal.empty())
        l.SeparadorDecimal = decimal;
    l.SeparadorMilhar = locale.Texto(THOUSEP);
}

} // namespace

TLocalidade CarregarLocalidade(const TNomesLocalidade& _ANomes) {
    // Dates and numbers load independently, so a bad name for one leaves only that half at the
    // LocalidadeC values.
    TLocalidade l = LocalidadeC();
    // The character set of the names is the locale's own, so the locale brings its LC_CTYPE along.
    const TLocaleSistema datas(LC_TIME_MASK | LC_CTYPE_MASK, _ANomes.Datas);
    if (datas.Carregado())
        PreencherDatas(l, datas);
    const TLocaleSistema numeros(LC_NUMERIC_MASK | LC_CTYPE_MASK, _ANomes.Numeros);
    if (numeros.Carregado())
        PreencherNumeros(l, numeros);
    return l;
}

std::vector<std::string> ArquivosLocalidadePadrao() {
    // Tried in this order, and only the first that opens is read (see LerArquivoPadrao).
    return {"/etc/default/locale", "/etc/locale.conf"};
}

TLocalidade LocalidadeDoUsuario(const TLeitorVariavel& _AAmbiente, const std::vector<std::string>& _AArquivosPadrao) {
    return CarregarLocalidade(EscolherLocalidades(_AAmbiente, _AArquivosPadrao));
}

TLocalidade LocalidadeDoUsuario() {
    // An unset variable reads as empty, which EscolherCategoria treats the same as a variable set
    // to empty.
    const TLeitorVariavel ambiente = [](const std::string& nome) {
        const char* valor = std::getenv(nome.c_str());
        return std::string(valor == nullptr ? "" : valor);
    };
    return LocalidadeDoUsuario(ambiente, ArquivosLocalidadePadrao());
}

} // namespace plataforma
