#pragma once
// The desktop's print device: Qt's printers and a small window that shows a job's progress.
namespace pcp {

// Installs it once; the print dialog calls it, so every report screen has it before a job.
void InstalaImpressoraDesktop();

} // namespace pcp
