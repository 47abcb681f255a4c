#pragma once
// The records of the sample database, written for this project: real fish
// species with plain notes, a year of aquarium events and a few customers.

#include <span>

struct FishRecord {
    int speciesNo;
    const char* category;
    const char* commonName;
    const char* speciesName;
    double lengthCm;
    const char* notes;
};

struct EventRecord {
    int eventNo;
    const char* name;
    const char* date;  // ISO 8601
    const char* time;  // hh:mm
    const char* description;
};

struct CustomerRecord {
    int custNo;
    const char* company;
    const char* city;
    const char* country;
    const char* phone;
    const char* contact;
};

std::span<const FishRecord> FishRecords();
std::span<const EventRecord> EventRecords();
std::span<const CustomerRecord> CustomerRecords();
