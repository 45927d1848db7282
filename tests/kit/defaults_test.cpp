/*
 * Exercises the process-wide settings object, where a stored value hides the registered default of
 * the same key and removing it uncovers the default again. The tests share one instance, so those
 * that store values remove them at the end; a leftover would change what the other tests read. The
 * remaining tests pin the table of standard defaults and the way a worker thread reads from a
 * frozen snapshot.
 */
#include "kit/defaults.h"
#include "kit/standarddefaults.h"

#include <QSignalSpy>

#include <thread>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(Defaults, RegisteredValuesAnswerForUnsetKeys)
{
    const Defaults& defaults = Defaults::shared();
    EXPECT_EQ(defaults.stringValue(u"KXDefaultSMTPPort"_s), u"587"_s);
    EXPECT_EQ(defaults.stringValue(u"VLPerformEntriesSortKey"_s), u"uid"_s);
    EXPECT_EQ(defaults.integerValue(u"VLPlanLeftPanelWidth"_s), 250);
    EXPECT_EQ(defaults.integerValue(u"VLPerformEntriesMaxDescriptionLines"_s), 3);
    EXPECT_TRUE(defaults.boolValue(u"KXDefaultSendInvitations"_s));
    EXPECT_FALSE(defaults.boolValue(u"VLPerformRightPanelVisible"_s));
}

TEST(Defaults, UnregisteredKeysReadAsNull)
{
    const Defaults& defaults = Defaults::shared();
    // A key that is neither stored nor registered gives a null variant, which the bool accessor
    // turns into false.
    EXPECT_TRUE(defaults.value(u"VLPerformEntriesSortKey2"_s).isNull());
    EXPECT_FALSE(defaults.boolValue(u"VLPerformEntriesSortAscending2"_s));
}

TEST(Defaults, StoredValueWinsAndRemovingRestoresTheRegisteredOne)
{
    Defaults& defaults = Defaults::shared();
    // The spy must exist before the first write, because the count below covers the whole test.
    QSignalSpy changes(&defaults, &Defaults::valueChanged);

    defaults.setValue(u"KXDefaultSMTPPort"_s, u"465"_s);
    defaults.setValue(u"KXDefaultSendInvitations"_s, false);
    defaults.sync();
    EXPECT_EQ(defaults.stringValue(u"KXDefaultSMTPPort"_s), u"465"_s);
    EXPECT_FALSE(defaults.boolValue(u"KXDefaultSendInvitations"_s));
    EXPECT_TRUE(defaults.hasStoredValue(u"KXDefaultSMTPPort"_s));

    defaults.removeValue(u"KXDefaultSMTPPort"_s);
    defaults.removeValue(u"KXDefaultSendInvitations"_s);
    EXPECT_EQ(defaults.stringValue(u"KXDefaultSMTPPort"_s), u"587"_s);
    EXPECT_TRUE(defaults.boolValue(u"KXDefaultSendInvitations"_s));
    // Two writes and two removals give one signal each; sync() adds none. The signal's first
    // argument is the key.
    ASSERT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.at(0).at(0).toString(), u"KXDefaultSMTPPort"_s);
}

TEST(Defaults, StandardTableHasTheFiftySevenKeysInOrder)
{
    // Positions matter as well as content, so the first, last and two inner entries are pinned.
    // Inserting a key in the middle shifts the later ones and fails here.
    const kx::DefaultsTable table = kx::standardDefaultsTable();
    ASSERT_EQ(table.size(), 57);
    EXPECT_EQ(table.first().first, u"VLLanguage"_s);
    EXPECT_EQ(table.at(19).first, u"KXDefaultSMTPPort"_s);
    EXPECT_EQ(table.at(22).first, u"VLInitialViewIndex"_s);
    EXPECT_EQ(table.last().first, u"VLContactsFolder"_s);
    EXPECT_EQ(kx::standardDefaults().size(), 57); // no key twice
}

// A worker reads the values of its snapshot while the window's thread changes the defaults.
TEST(Defaults, AWorkerReadsItsSnapshotWhileTheDefaultsChange)
{
    Defaults& defaults = Defaults::shared();
    defaults.setValue(u"KXDefaultSMTPPort"_s, u"465"_s);
    // Taken between the two writes of the port, so the snapshot holds 465 while the live value
    // moves on to 2525.
    const Defaults::Snapshot snapshot = defaults.snapshot();
    defaults.setValue(u"KXDefaultSMTPPort"_s, u"2525"_s);
    defaults.setValue(u"KXDefaultSendInvitations"_s, false);
    QStringList read;
    std::thread worker([&] {
        // While this object lives, reads through the shared defaults on this thread are answered
        // from the snapshot. It must therefore be created before the first read.
        const Defaults::SnapshotReads reads(snapshot);
        read = {defaults.stringValue(u"KXDefaultSMTPPort"_s),
                QString::number(defaults.hasStoredValue(u"KXDefaultSMTPPort"_s)),
                QString::number(defaults.boolValue(u"KXDefaultSendInvitations"_s)),
                QString::number(defaults.hasStoredValue(u"KXDefaultSendInvitations"_s)),
                defaults.dictionaryRepresentation().value(u"KXDefaultSMTPPort"_s).toString()};
    });
    // The worker fills the list by reference, so it has to finish before the list is compared.
    worker.join();
    // In order: the stored port, stored = 1, the registered invitations value true = 1, not stored
    // = 0, and the port again from the dictionary. The later write of false does not show.
    EXPECT_EQ(read, (QStringList{u"465"_s, u"1"_s, u"1"_s, u"0"_s, u"465"_s}));
    // The thread that owns the defaults reads them as they are.
    EXPECT_EQ(defaults.stringValue(u"KXDefaultSMTPPort"_s), u"2525"_s);
    defaults.removeValue(u"KXDefaultSMTPPort"_s);
    defaults.removeValue(u"KXDefaultSendInvitations"_s);
}
