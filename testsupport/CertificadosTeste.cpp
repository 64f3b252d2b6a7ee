/*
 * Builds a throwaway TLS setup for a test by running the openssl program three times. It first
 * makes a self-signed EC authority, then a server key with a signing request, and finally has the
 * authority sign that request using an extension file that lists the given IP addresses. All files
 * sit in the object's temporary folder and go with it.
 */
#include "testsupport/CertificadosTeste.h"

#include "testsupport/ProcessoTeste.h"

#include <random>
#include <stdexcept>

namespace {

void Openssl(const std::vector<std::string>& _AArgumentos) {
    std::vector<std::string> comando = {"openssl"};
    comando.insert(comando.end(), _AArgumentos.begin(), _AArgumentos.end());
    const TResultadoProcesso resultado = ExecutarProcessoTeste(comando, "");
    // A nonzero exit stops the constructor with openssl's standard error in the message, so no
    // partly made set of files is handed out.
    if (resultado.Codigo != 0)
        throw std::runtime_error("openssl falhou: " + resultado.Erros);
}

} // namespace

TCertificadosTeste::TCertificadosTeste(const std::vector<std::string>& _AEnderecos) {
    const std::vector<std::string> chaveEc = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca = {"req", "-x509"};
    ca.insert(ca.end(), chaveEc.begin(), chaveEc.end());
    ca.insert(ca.end(), {"-keyout", FPasta / "ca.key", "-out", Autoridade(), "-days", "2", "-subj",
                         "/CN=Autoridade de teste do Resgard", "-addext", "basicConstraints=critical,CA:TRUE",
                         "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    Openssl(ca);

    std::vector<std::string> pedido = {"req"};
    pedido.insert(pedido.end(), chaveEc.begin(), chaveEc.end());
    pedido.insert(pedido.end(),
                  {"-keyout", Chave(), "-out", FPasta / "servidor.csr", "-subj", "/CN=servidor de teste"});
    Openssl(pedido);

    std::string nomes;
    for (const std::string& endereco : _AEnderecos)
        nomes += (nomes.empty() ? "IP:" : ",IP:") + endereco;
    GravarArquivoTeste(FPasta / "extensoes.cnf",
                       "subjectAltName=" + nomes + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    Openssl({"x509", "-req", "-in", FPasta / "servidor.csr", "-CA", Autoridade(), "-CAkey", FPasta / "ca.key",
             "-CAcreateserial", "-out", Certificado(), "-days", "2", "-extfile", FPasta / "extensoes.cnf"});
}

std::string EnderecoLoopbackTeste() {
    std::random_device aleatorio;
    // The second octet is at least 2, so the result is never 127.0.0.1.
    std::uniform_int_distribution<int> octeto(2, 254);
    return "127." + std::to_string(octeto(aleatorio)) + "." + std::to_string(octeto(aleatorio)) + "." +
           std::to_string(octeto(aleatorio));
}
