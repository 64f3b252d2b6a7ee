#include "resgard/archive/SeteZip.h"

#include "common/EErro.h"
#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/ErroSistema.h"
#include "platform/Arquivo.h"
#include "platform/CaminhosUtf8.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Processo.h"
#include "resgard/archive/FontesArquivo.h"
#include "resgard/archive/VariantesCaixa.h"
#include "resgard/core/ArquivoParcial.h"
#include "resgard/core/Resgard_U.h"

#include <filesystem>

namespace {

// Writes a file afresh: an old file of that name (read-only, a link, planted by someone else) is removed
// first, so it can never run or be read in place of ours.
void CriarArquivoNovo(const std::string& caminho, const std::string& conteudo) {
    plataforma::ApagarArquivo(caminho);
    plataforma::TOpcoesArquivo opcoes;
    opcoes.Acesso = plataforma::TAcesso::Escrita;
    opcoes.Criacao = plataforma::TCriacao::Nova;
    opcoes.Permissoes = 0644;
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(caminho, opcoes))
        throw EErro("Não foi possível criar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
    if (const int erro = arquivo.Gravar(conteudo.data(), conteudo.size()))
        throw EErro("Erro ao gravar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
}

// A path as the lists name it: relative to the root that the script changes to.
std::string DesdeARaiz(const std::string& caminho) {
    const size_t inicio = caminho.find_first_not_of('/');
    return inicio == std::string::npos ? std::string() : caminho.substr(inicio);
}

// The lists of an archive's sources (absolute and normalised already), relative to the root. 7-Zip takes a
// recursive list entry as a name to look for in every folder below its parent: that is what a file or a mask
// source means (the file and every file of that name below its folder, as the internal writer does), but a
// folder source "/x/dados/" would also pack every other "dados" folder below "/x/". So folders go into a
// list of exact paths (fp.txt, taken with all they hold), files and masks into the recursive one (fi.txt).
struct TListasFontes {
    std::string Recursiva;
    std::string Exata;
};

TListasFontes ListasDeFontes(const TBackupFile& grupo) {
    TListasFontes listas;
    for (const auto& item : grupo.BackupItems) {
        const bool pasta = !item->FileName.empty() && item->FileName.back() == '/';
        (pasta ? listas.Exata : listas.Recursiva).append(DesdeARaiz(item->FileName)).append("\n");
    }
    return listas;
}

// 7-Zip here reads folders only with "/" (job files made on Windows use "\"), and takes a pattern that begins
// with "/" as a path from the root, where "\name\" means the folder of that name anywhere below the sources.
// Each pattern comes with its spellings in letter case found below the sources (VariantesCaixa.h).
std::string ListaDeExclusoes(const TnfrmBackup& job, const TBackupFile& grupo) {
    const TNomesNoDisco nomes(grupo);
    std::string lista;
    for (const std::string& linha : job.MemoExclusao.Linhas()) {
        const std::string barras = SubstituirTudo(linha, "\\", "/");
        const std::string padrao = (!barras.empty() && barras[0] == '/' ? std::string("*") : std::string()) + barras;
        for (const std::string& variante : VariantesDeCaixa(padrao, nomes))
            lista.append(variante).append("\n");
    }
    return lista;
}

// The script: change to the root, call 7-Zip. -ssc: names compare with regard to case, so a source matches
// exactly the folder or file it names. -bsp1 -bso1 -bse2: its percentage, its messages and its errors on the
// output that the run reads, as they come (without -bsp1, 7-Zip writing into a pipe shows no progress). An archive of
// the same name from an earlier run, which the new one is to replace, is never packed into it. With a password, "-p"
// makes 7-Zip read it from its standard input, which the program fills through a pipe: no file and no process listing
// ever holds it.
std::string TextoScript(const TnfrmBackup& job, const std::string& destino, const TArquivoParcial& arquivo,
                        const TListasFontes& listas, bool comExclusoes) {
    std::string script = "cd / || exit 1\nexec ";
    script.append(CitarParaShell(job.FFile7Zip)).append(" a -ssc -bsp1 -bso1 -bse2 ");
    if (comExclusoes)
        script.append(" -xr@").append(CitarParaShell(destino + "fe.txt"));
    script.append(" ").append(CitarParaShell(std::string("-x!").append(DesdeARaiz(arquivo.Final()))));
    script.append(" ").append(CitarParaShell(arquivo.Caminho()));
    if (!listas.Exata.empty())
        script.append(" -i@").append(CitarParaShell(destino + "fp.txt"));
    if (!listas.Recursiva.empty())
        script.append(" -ir@").append(CitarParaShell(destino + "fi.txt"));
    if (!job.FPassword.empty())
        script.append(" -p");
    return script.append("\n");
}

// 7-Zip's own codes: 0 done, 1 done with warnings (a file it could not read); anything else, a signal, our
// cancel or a start that failed leaves no archive worth keeping.
bool ArquivoCompleto(uint32_t codigo) {
    return codigo == 0 || codigo == 1;
}

// Runs the script; true when the archive is complete and took its final name.
bool ExecutarScript(TnfrmBackup& job, const std::string& script, TArquivoParcial& arquivo) {
    const uint32_t codigo = ExecutarCapturando(
        "/bin/sh " + CitarArgumento(script), "",
        [&job](const std::string& linha, bool& abortar) { Linha7Zip(job, linha, abortar); },
        [&job](bool& abortar) {
            job.Interface().ProcessarMensagens();
            if (job.Em7Zip)
                abortar = job.Cancel7Zip;
        },
        {}, job.FPassword.empty() ? std::string() : job.FPassword + "\n",
        [&job](const std::string& texto, bool& abortar) { Progresso7Zip(job, texto, abortar); });
    if (codigo == 259)
        throw EAbortSilencioso();
    if (codigo != 0)
        AcrescentarTexto(job.FErro, "Erro " + std::to_string(static_cast<int32_t>(codigo)) + " executando: " + script +
                                        "\r\n" + job.FLogCmd);
    if (!ArquivoExiste(arquivo.Caminho())) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo.Final());
        return false;
    }
    // A 7-Zip ended by a signal or cancelled left a partial archive, which is no archive either.
    if (!ArquivoCompleto(codigo)) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo.Final());
        return false;
    }
    if (!arquivo.Concluir()) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo.Final() + " " +
                                        plataforma::TextoErro(plataforma::UltimoErro()));
        return false;
    }
    job.DefinirProgressoPosicao(100);
    return true;
}

// One archive; false when it was not made (its error entries are booked).
bool CompactarArquivo7Zip(TnfrmBackup& job, const TBackupFile& grupo, const std::string& destino,
                          const std::string& nome) {
    if (const std::string invalido = NomeArquivoInvalido(nome); !invalido.empty()) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + destino + nome + " " + invalido);
        return false;
    }
    // 7-Zip passes over a source that is not there without a word.
    for (const auto& item : grupo.BackupItems)
        if (const std::string falta = FonteInexistente(*item); !falta.empty())
            AcrescentarTexto(job.FErro, falta);
    TArquivoParcial arquivo(destino + nome);
    const bool comExclusoes = !job.MemoExclusao.Linhas().empty();
    const TListasFontes listas = ListasDeFontes(grupo);
    if (!listas.Exata.empty())
        CriarArquivoNovo(destino + "fp.txt", listas.Exata);
    if (!listas.Recursiva.empty())
        CriarArquivoNovo(destino + "fi.txt", listas.Recursiva);
    if (comExclusoes)
        CriarArquivoNovo(destino + "fe.txt", ListaDeExclusoes(job, grupo));
    const std::string script = destino + "7zcomand.sh";
    CriarArquivoNovo(script, TextoScript(job, destino, arquivo, listas, comExclusoes));

    job.FLogCmd.clear();
    job.Em7Zip = true;
    job.Cancel7Zip = false;
    job.DefinirProgressoMaximo(100);
    job.DefinirProgressoPosicao(0);
    return ExecutarScript(job, script, arquivo);
}

// The first destination as an absolute folder: the script changes to the root before 7-Zip reads any path,
// so a relative (or, without a destination line, empty) destination is taken from our working folder first.
std::string DestinoAbsoluto(const std::string& destino) {
    const std::filesystem::path pasta = plataforma::CaminhoDeUtf8(destino.empty() ? "." : destino);
    return ComSeparadorFinal(plataforma::Utf8DeCaminho(std::filesystem::absolute(pasta).lexically_normal()));
}

} // namespace

std::string CitarParaShell(const std::string& _ATexto) {
    return std::string("'").append(SubstituirTudo(_ATexto, "'", "'\\''")).append("'");
}

bool Localizar7Zip(TnfrmBackup& _AJob) {
    _AJob.FFile7Zip = plataforma::LocalizarPrograma("7zz");
    if (_AJob.FFile7Zip.empty())
        _AJob.FFile7Zip = plataforma::LocalizarPrograma("7z");
    return !_AJob.FFile7Zip.empty() && ArquivoExiste(_AJob.FFile7Zip);
}

void Compactar7Zip(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos) {
    struct TFim {
        TnfrmBackup& Job;
        ~TFim() { Job.Em7Zip = false; }
    } fim{_AJob};
    const std::string destino = DestinoAbsoluto(_AJob.FDirDestino);
    for (const auto& grupo : _AGrupos) {
        std::vector<std::string> feitos;
        for (const std::string& nome : grupo->FileBackup)
            if (CompactarArquivo7Zip(_AJob, *grupo, destino, nome))
                feitos.push_back(nome);
        grupo->FileBackup = std::move(feitos);
    }
}

void Linha7Zip(TnfrmBackup& _AJob, const std::string& _ALinha, bool& _AAbortar) {
    // The password reaches 7-Zip on its standard input; its prompt for it is no news for the user.
    if (!ComecaSemCaixa(Aparar(_ALinha), "Enter password")) {
        AcrescentarTexto(_AJob.FLogCmd, _ALinha);
        _AJob.DefinirStatus(_ALinha);
    }
    _AJob.Interface().ProcessarMensagens();
    if (_AJob.Em7Zip)
        _AAbortar = _AJob.Cancel7Zip;
}

void Progresso7Zip(TnfrmBackup& _AJob, const std::string& _ATexto, bool& _AAbortar) {
    const std::string texto = Aparar(_ATexto);
    // "42% 12 + dados/a.txt": the percentage comes first; the scan ("3M Scan /dados/") has none.
    size_t digitos = 0;
    while (digitos < texto.size() && digitos < 3 && texto[digitos] >= '0' && texto[digitos] <= '9')
        ++digitos;
    if (digitos > 0 && digitos < texto.size() && texto[digitos] == '%')
        _AJob.DefinirProgressoPosicao(std::stoi(texto.substr(0, digitos)));
    _AJob.DefinirStatusProgresso(texto);
    _AJob.Interface().ProcessarMensagens();
    if (_AJob.Em7Zip)
        _AAbortar = _AJob.Cancel7Zip;
}

std::string FiltrarErro7Zip(const std::string& _ATexto) {
    const std::string aparado = Aparar(_ATexto);
    if (aparado.empty())
        return {};
    std::vector<std::string> linhas;
    bool ultimaEmBranco = false;
    for (const std::string& linha : DividirLinhas(aparado)) {
        const std::string s = Aparar(linha);
        if (s.empty()) {
            if (!ultimaEmBranco)
                linhas.push_back(linha);
            ultimaEmBranco = true;
            continue;
        }
        const bool progresso = ComecaSemCaixa(s, "Compressing") ||
                               (s.size() <= 11 && ComecaSemCaixa("Compressing", s)) || IgualSemCaixa(s, "Scanning") ||
                               ComecaSemCaixa(s, "Creating archive");
        if (progresso)
            continue;
        linhas.push_back(linha);
        ultimaEmBranco = false;
    }
    if (linhas.size() > 10 && ComecaSemCaixa(linhas[0], "Erro 1 executando:") && ComecaSemCaixa(linhas[1], "7-Zip") &&
        IgualSemCaixa(linhas[3], "System Volume Information\\:  WARNING: Acesso negado.") &&
        IgualSemCaixa(linhas[5], "WARNINGS for files:") &&
        IgualSemCaixa(linhas[7], "System Volume Information\\ : Acesso negado.") &&
        IgualSemCaixa(linhas[10], "WARNING: Cannot find 1 file"))
        linhas.erase(linhas.begin(), linhas.begin() + 11);
    std::string texto;
    for (const std::string& linha : linhas)
        texto += linha + "\r\n";
    return Aparar(texto);
}
