#pragma once

// A server of the tests written in Python (the FTP and SMTP servers): started by /usr/bin/python3 on a free
// port of 127.0.0.1, with its settings (passwords included) in a JSON file that only its owner can read and
// that the script deletes once read; stopped with SIGTERM and waited for when the object ends.

#include <functional>
#include <string>
#include <sys/types.h>

class TServidorPythonTeste {
public:
    // The settings of the script for a port, as JSON text.
    using TConfiguracao = std::function<std::string(int _APorta)>;

    // Starts testsupport/<_AScript> and returns once its port listens; the settings file and the log lie in
    // _APasta. The server listens on _AEndereco, on _APorta or, when that is 0, on a free port. Throws
    // std::runtime_error when the server does not come up.
    TServidorPythonTeste(const std::string& _AScript, const std::string& _APasta, const TConfiguracao& _AConfiguracao,
                         const std::string& _AEndereco = "127.0.0.1", int _APorta = 0);
    ~TServidorPythonTeste();
    TServidorPythonTeste(const TServidorPythonTeste&) = delete;
    TServidorPythonTeste& operator=(const TServidorPythonTeste&) = delete;

    int Porta() const { return FPorta; }
    pid_t Pid() const { return FPid; }
    // What the server wrote to its outputs so far.
    std::string Log() const;

private:
    bool Iniciar(const std::string& _AScript, const TConfiguracao& _AConfiguracao, int _APorta);

    std::string FPasta;
    std::string FEndereco;
    int FPorta = 0;
    pid_t FPid = -1;
};
