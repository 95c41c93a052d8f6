sales|5551002|Sales Office
acct|5551003|Accounts Payable
smith|555-1234|John Smith
sm|555-0000
jones|555-0199|Mary Jones
front|5551001|Front Desk
