#pragma once

class TnfrmBackup;

// The "..." button beside the destinations: the folder the user picks replaces the first destination line
// (an empty list gets it as its only line); cancelling changes nothing.
void ButtonProcurarDestinoClick(TnfrmBackup& _AJob);
