#pragma once
// A transaction for the length of a scope: begun when made, rolled back when the scope is left
// without commit(), so that a failure part-way leaves nothing half-written.

#include "db/Database.h"

namespace db {

class Transaction
{
public:
    explicit Transaction(Database& database) : m_database(database)
    {
        m_database.beginTransaction();
    }
    ~Transaction()
    {
        if (!m_open)
            return;
        try {
            m_database.rollback();
        } catch (...) {
            // Leaving by an error: that error is the one to report, not the rollback's.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        m_open = false;
        m_database.commit();
    }

private:
    Database& m_database;
    bool m_open = true;
};

} // namespace db
