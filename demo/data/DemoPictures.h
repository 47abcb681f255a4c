#pragma once
// The pictures of the sample database, drawn here: a stylised fish per
// species (170 x 130) and a small seaside scene per event (200 x 80), as PNG.

#include "DemoRecords.h"
#include <QByteArray>
#include <QSize>

inline constexpr QSize kFishPictureSize{170, 130};
inline constexpr QSize kEventPictureSize{200, 80};

QByteArray DrawFishPicture(const FishRecord& fish, int index);
QByteArray DrawEventPicture(const EventRecord& event, int index);
