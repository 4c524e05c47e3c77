// Moves of projects between hosts that a kill cut off, recovered from their journals.
#pragma once

/// Completes or takes back every move whose journal is left in the administration directory, so that
/// each such project exists once, with its record. Only while the administration is kept: a running
/// move keeps the administration's writer gate for as long as its journal exists, so every journal
/// seen then belongs to a process that is gone. The number of journals handled.
int RecoverAbandonedMoves();
