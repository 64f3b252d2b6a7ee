#pragma once

// What a run reports as it goes, for whoever keeps an account of it (the record of an unattended run). The
// stages tell it through the job's FObservadorExecucao; nothing is told when there is none.

#include <string>

class TfraFbBase;

class TObservadorExecucao {
public:
    virtual ~TObservadorExecucao() = default;
    // One database is done: _AFalha is empty when its backup (and its rebuild, when asked) went well, else
    // the failure as the run reported it.
    virtual void BaseConcluida(const TfraFbBase& /*_AEntrada*/, const std::string& /*_AFalha*/) {}
    // One archive of the first destination: made whole under its final name, or not.
    virtual void ArquivoConcluido(const std::string& /*_ACaminho*/, bool /*_ACriado*/) {}
    // The failures collected by the run, as its error box shows them; after a repetition of the failed copies,
    // what is left of them ("" when the copies went well).
    virtual void ErrosColetados(const std::string& /*_ATexto*/, bool /*_ARepeticao*/) {}
    // The final status text: total size and elapsed time.
    virtual void ResumoMostrado(const std::string& /*_ATexto*/) {}
    // Something the account should keep that is no failure: a way a stage had to take instead of its usual one,
    // what the start put right of an earlier run.
    virtual void Nota(const std::string& /*_ATexto*/) {}
};
