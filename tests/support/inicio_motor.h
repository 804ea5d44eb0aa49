// Every test starts as the first one did, whatever the one before it left
// when it failed halfway (run alone, as ctest runs it, it starts so anyway):
// the engine's process-wide settings that tests change go back to how the
// program starts before each test. tests/support/inicio.h adds the kit's.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "engine/dbf.h"
#include "engine/diskevents.h"
#include "engine/error.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

class MotorComoNoInicio : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::Table::setLockWait(engine::Table::kDefaultLockWaitMs);
        engine::Table::setLockObserver({});
        engine::injectWriteFailure(0);
        engine::os::setOpenRefusal({});
        engine::os::setWriteRefusal({});
        engine::os::setRemovalRefusal({});
        engine::os::setListingRefusal({});
        engine::os::setLockRefusal({});
        engine::os::setRightsRefusal({});
        engine::os::setUnnamedRefusal({});
        engine::os::setNamingRefusal({});
        engine::UnitOfWork::setUnnamedAge(engine::UnitOfWork::kDefaultUnnamedAge);
        engine::DbfFile::setCacheBlocks(engine::DbfFile::kDefaultCacheBlocks);
        engine::setDiskObserver({});
        engine::setOpenGuard({});
        engine::UnitOfWork::setSyncObserver({});
        engine::UnitOfWork::setDurable(true);
        engine::setNetErr(false);
        QDir::setCurrent(pasta_);
    }

private:
    const QString pasta_ = QDir::currentPath();  // where the run started
};
