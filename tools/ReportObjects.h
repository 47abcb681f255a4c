#pragma once
// The report object classes this program knows beyond the host's own: the
// table objects and their script binding, when they are built in.

void RegisterReportObjects();
