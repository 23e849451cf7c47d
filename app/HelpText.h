#pragma once

#include <QString>

/// The text of the help page, its lines joined by line feeds.
QString HelpText();
