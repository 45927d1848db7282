#pragma once

#include <QImage>
#include <QString>

// One person read by the participant import, handed to the document to update an existing
// participant. The image is null when the person has no picture.
struct VLResource
{
    QString title;
    QString firstName;
    QString lastName;
    QString company;
    QString department;
    QString phone;
    QString email;
    QString street;
    QString state;
    QString zip;
    QString city;
    QString country;
    QImage image;
};
