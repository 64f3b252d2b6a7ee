#include "resgard/run/RegistroExecucao.h"

#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nFormatoDataHora.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "platform/ProcessoDeixado.h"
#include "resgard/core/Resgard_U.h"

#include <cstdio>

namespace {

std::string Momento(const TDataHora& _AMomento) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", _AMomento.Ano, _AMomento.Mes, _AMomento.Dia,
                  _AMomento.Hora, _AMomento.Minuto, _AMomento.Segundo);
    return texto;
}

// The start of a long text, cut between two characters, and how much was left out.
std::string Limitar(const std::string& _ATexto) {
    if (_ATexto.size() <= cTamanhoMaximoDetalhe)
        return _ATexto;
    size_t corte = cTamanhoMaximoDetalhe;
    while (corte > 0 && (static_cast<unsigned char>(_ATexto[corte]) & 0xC0) == 0x80)
        --corte;
    return _ATexto.substr(0, corte) + "\n... (mais " + std::to_string(_ATexto.size() - corte) +
           " bytes, na saída de erros do programa)";
}

// The title on the first line, the detail's lines indented below.
std::string EntradaRegistro(const std::string& _ATitulo, const std::string& _ADetalhe) {
    std::string entrada = _ATitulo;
    for (const std::string& linha : DividirLinhas(Limitar(_ADetalhe)))
        entrada += linha.empty() ? "\n" : "\n    " + linha;
    return entrada;
}

// One write per entry: entries of two processes appending at once never mix inside a line.
std::string LinhaRegistro(TnfrmBackup& _AJob, const std::string& _AEntrada) {
    return Momento(_AJob.FRelogio()) + " [" + std::to_string(plataforma::IdProcessoAtual()) + "] " + _AEntrada + "\n";
}

// A log that has reached its size gives way to a new one; the previous ".1" goes.
void Rodar(const std::string& _ARegistro) {
    plataforma::TInfoArquivo info;
    if (plataforma::InfoCaminho(_ARegistro, true, info) == 0 && info.Tipo == plataforma::TTipoEntrada::Arquivo &&
        info.Tamanho >= static_cast<uint64_t>(cTamanhoMaximoRegistro))
        plataforma::RenomearSubstituindo(_ARegistro, _ARegistro + ".1");
}

// Opens the record for appends in one piece (two processes may write it), rotated first when it is full.
int AbrirRegistro(const std::string& _ARegistro, plataforma::TArquivo& _AArquivo) {
    Rodar(_ARegistro);
    plataforma::TOpcoesArquivo opcoes;
    opcoes.Acesso = plataforma::TAcesso::Escrita;
    opcoes.Criacao = plataforma::TCriacao::AbrirOuCriar;
    opcoes.Anexar = true;
    return _AArquivo.Abrir(_ARegistro, opcoes);
}

} // namespace

TRegistroExecucao::TRegistroExecucao(TnfrmBackup& _AJob, const TArgumentos& _AArgumentos) : FJob(_AJob) {
    const std::string registro = ArquivoRegistroTrabalho(_AJob.FNomeArquivo);
    if (const int erro = AbrirRegistro(registro, FArquivo))
        AvisarNaoGravado(erro);
    // Standard error gets the line too: cron's mail and the journal learn how the run ended.
    FTermino.emplace(FArquivo.Aberto() ? FArquivo.Nativo() : -1,
                     '[' + std::to_string(plataforma::IdProcessoAtual()) + "] Fim: encerrado pelo sinal ", true);
    FJob.FObservadorExecucao = this;
    std::string linha = "Início:";
    for (const std::string& argumento : _AArgumentos.Todos())
        linha += " " + argumento;
    Escrever(linha);
}

TRegistroExecucao::~TRegistroExecucao() {
    if (FJob.FObservadorExecucao == this)
        FJob.FObservadorExecucao = nullptr;
}

void TRegistroExecucao::Concluir(bool _AFalhou) {
    Fim(_AFalhou ? 1 : 0);
}

void TRegistroExecucao::Erro(const std::string& _AMensagem) {
    if (_AMensagem.empty())
        Escrever("Interrompido.");
    else
        Escrever("Erro:", _AMensagem);
    Fim(2);
}

void TRegistroExecucao::Fim(int _ACodigo) {
    if (FTerminado)
        return;
    FTerminado = true;
    FTermino.reset();
    Escrever("Fim: estado de saída " + std::to_string(_ACodigo));
    Gravar("\n"); // a blank line between two records
}

void TRegistroExecucao::BaseConcluida(const TfraFbBase& _AEntrada, const std::string& _AFalha) {
    const std::string base = "Base " + _AEntrada.AsText(false) + ": ";
    if (!_AFalha.empty())
        Escrever(base + "falhou", _AFalha);
    else
        Escrever(base + (FJob.CheckBoxRestore.Marcado() ? "backup e restauração feitos" : "backup feito"));
}

void TRegistroExecucao::ArquivoConcluido(const std::string& _ACaminho, bool _ACriado) {
    if (_ACriado)
        Escrever("Arquivo " + _ACaminho + ": criado, " + FormatarMilhares(TamanhoArquivo(_ACaminho), FJob.FLocalidade) +
                 " bytes");
    else
        Escrever("Arquivo " + _ACaminho + ": não foi criado");
}

void TRegistroExecucao::ErrosColetados(const std::string& _ATexto, bool _ARepeticao) {
    if (!_ARepeticao)
        Escrever("Erros:", _ATexto);
    else if (_ATexto.empty())
        Escrever("Cópias repetidas sem erros.");
    else
        Escrever("Erros depois de repetir as cópias:", _ATexto);
}

void TRegistroExecucao::ResumoMostrado(const std::string& _ATexto) {
    Escrever(_ATexto);
}

void TRegistroExecucao::Nota(const std::string& _ATexto) {
    const std::vector<std::string> linhas = DividirLinhas(_ATexto);
    std::string detalhe;
    for (size_t i = 1; i < linhas.size(); ++i)
        detalhe += (i > 1 ? "\n" : "") + linhas[i];
    Escrever(linhas.empty() ? std::string() : linhas[0], detalhe);
}

void TRegistroExecucao::Escrever(const std::string& _ATitulo, const std::string& _ADetalhe) {
    const std::string entrada = EntradaRegistro(_ATitulo, _ADetalhe);
    FJob.Interface().MostrarRegistro(entrada);
    Gravar(LinhaRegistro(FJob, entrada));
}

void AcrescentarRegistroTrabalho(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ADetalhe) {
    const std::string registro = ArquivoRegistroTrabalho(_AJob.FNomeArquivo);
    plataforma::TArquivo arquivo;
    // A note of the start-up: a record that cannot be written does not stop the program.
    if (AbrirRegistro(registro, arquivo) == 0) {
        const std::string linha = LinhaRegistro(_AJob, EntradaRegistro(_ATitulo, _ADetalhe)) + "\n";
        arquivo.Gravar(linha.data(), linha.size());
    }
}

void TRegistroExecucao::AvisarNaoGravado(int _AErro) {
    // A console says it on standard error, a window program on standard output (each front end shows one).
    const std::string aviso = "Registro da execução não gravado: " + ArquivoRegistroTrabalho(FJob.FNomeArquivo) + ": " +
                              plataforma::TextoErro(_AErro);
    FJob.Interface().RelatarFalha(aviso);
    FJob.Interface().MostrarRegistro(aviso);
}

void TRegistroExecucao::Gravar(const std::string& _ATexto) {
    if (!FArquivo.Aberto())
        return;
    // One write of the whole entry (see LinhaRegistro); a disk that takes only part of it is full.
    if (const int erro = FArquivo.Gravar(_ATexto.data(), _ATexto.size())) {
        AvisarNaoGravado(erro);
        FTermino.reset();
        FArquivo.Fechar();
    }
}
